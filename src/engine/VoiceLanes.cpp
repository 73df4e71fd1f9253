#include "engine/VoiceLanes.h"

#include "engine/waveform/Waveform.h"

namespace tolvaren {

namespace {

// True when the voice cannot leave its region within any number of samples: it starts inside,
// one step never moves it further than its loop length, and one loop subtraction keeps it at or
// above 0. Only a record rewritten by a reset on another thread fails this.
bool staysInTable(const Voice& voice)
{
    const int64_t longestMove = (int64_t{65535} + voice.phaseStep) >> 16;
    return voice.phaseStep >= 0 && int64_t{voice.phaseStep} + 65535 <= INT32_MAX &&
           voice.phaseFraction >= 0 && voice.phaseFraction <= 0xFFFF && voice.position >= 0 &&
           voice.position <= voice.end && voice.end <= kWaveformLength - 2 &&
           voice.loopLength >= longestMove && voice.loopLength <= int64_t{voice.end} + 1;
}

}  // namespace

void loadVoiceLanes(const Voice* voices, int count, VoiceLanes& lanes)
{
    lanes.count = count;
    lanes.guarded = false;
    for (int v = 0; v < count; ++v) {
        const Voice& voice = voices[v];
        lanes.phaseStep[v] = voice.phaseStep;
        lanes.phaseFraction[v] = voice.phaseFraction;
        lanes.position[v] = voice.position;
        lanes.end[v] = voice.end;
        lanes.loopLength[v] = voice.loopLength;
        lanes.envelope[v] = voice.envelope;
        lanes.envelopeDecay[v] = voice.envelopeDecay;
        lanes.filterState[v] = voice.filterState;
        lanes.previousInput[v] = voice.previousInput;
        lanes.filterCoefficient[v] = voice.filterCoefficient;
        lanes.guarded = lanes.guarded || !staysInTable(voice);
    }
    const int padded = (count + kWidestVector - 1) / kWidestVector * kWidestVector;
    for (int v = count; v < padded; ++v) {
        lanes.phaseStep[v] = lanes.phaseFraction[v] = lanes.position[v] = 0;
        lanes.end[v] = lanes.loopLength[v] = 0;
        lanes.envelope[v] = lanes.envelopeDecay[v] = lanes.filterState[v] = 0;
        lanes.previousInput[v] = lanes.filterCoefficient[v] = 0;
    }
}

void storeVoiceLanes(const VoiceLanes& lanes, Voice* voices)
{
    for (int v = 0; v < lanes.count; ++v) {
        Voice& voice = voices[v];
        voice.phaseFraction = lanes.phaseFraction[v];
        voice.position = lanes.position[v];
        voice.envelope = lanes.envelope[v];
        voice.filterState = lanes.filterState[v];
        voice.previousInput = lanes.previousInput[v];
    }
}

}  // namespace tolvaren
