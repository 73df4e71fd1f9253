// Block rendering, and the engine's start and stop around it.
#include <algorithm>
#include <cmath>

#include "engine/Plugin.h"
#include "engine/ScopedFlushDenormals.h"

namespace tolvaren {

namespace {
constexpr double kSampleScale = 0.000030517578125;  // 1 / 32768
constexpr double kSilence = 0.0003;
}  // namespace

void Plugin::activate()
{
    depthSmoother = Smoother::forSampleRate(sampleRate);
    volumeSmoother = Smoother::forSampleRate(sampleRate);
    setProgram(curProgram);
}

void Plugin::deactivate()
{
    resetEngine();
    depthSmoother.reset();
    volumeSmoother.reset();
}

void Plugin::processReplacing(float**, float** outputs, VstInt32 sampleFrames)
{
    processBlock(outputs, sampleFrames);
}

void Plugin::processDoubleReplacing(double**, double** outputs, VstInt32 sampleFrames)
{
    processBlock(outputs, sampleFrames);
}

template <typename Sample>
void Plugin::processBlock(Sample** outputs, VstInt32 sampleFrames)
{
    ScopedFlushDenormals flushDenormals;
    updateEngine();
    // A host that processes before resuming still gets sound rather than a crash.
    if (!depthSmoother)
        depthSmoother = Smoother::forSampleRate(sampleRate);
    if (!volumeSmoother)
        volumeSmoother = Smoother::forSampleRate(sampleRate);

    if (sampleFrames > 0 && outputs && outputs[0] && outputs[1]) {
        int position = 0;
        int slot = 0;
        for (;;) {
            // Bounded even if the list was rewritten under us by a reset on another thread.
            const int frame = slot <= kMaxPendingEvents * PendingEvent::size
                                  ? pendingEvents[slot + PendingEvent::frame]
                                  : kEndOfEvents;
            const int stop = std::clamp(frame, position, static_cast<int>(sampleFrames));
            renderSamples(outputs[0], outputs[1], position, stop);
            position = stop;
            if (position >= sampleFrames)
                break;
            noteOn(pendingEvents[slot + PendingEvent::note],
                   pendingEvents[slot + PendingEvent::velocity]);
            slot += PendingEvent::size;
        }
    }

    cullSilentVoices();
    pendingEvents[PendingEvent::frame] = kEndOfEvents;
}

template <typename Sample>
void Plugin::renderSamples(Sample* left, Sample* right, int from, int to)
{
    const int count = std::clamp(activeVoices, 0, kMaxVoices);
    for (int i = from; i < to; ++i) {
        double l = 0;
        double r = 0;
        for (int v = 0; v < count; ++v) {
            Voice& voice = voices[v];
            voice.phaseFraction += voice.phaseStep;
            voice.position += voice.phaseFraction >> 16;
            voice.phaseFraction &= 0xFFFF;
            if (voice.position > voice.end)
                voice.position -= voice.loopLength;
            // Only a voice record cleared under us by a reset can stray; keep it in the table.
            if (static_cast<uint32_t>(voice.position) >= kWaveformLength - 1)
                voice.position = 0;

            const int32_t s0 = waveform[voice.position];
            const int32_t s1 = waveform[voice.position + 1];
            const int32_t s = s0 + (((s1 - s0) * voice.phaseFraction) >> 16);
            const double x = s * voice.envelope * kSampleScale;
            voice.envelope *= voice.envelopeDecay;

            voice.filterState += voice.filterCoefficient * (x + voice.previousInput - voice.filterState);
            voice.previousInput = x;

            r += voice.filterState * voice.gainRight;
            l += voice.filterState * voice.gainLeft;
            // The only overload protection: a sum that leaves the range starts afresh.
            if (!(l > -2 && l < 2))
                l = 0;
            if (!(r > -2 && r < 2))
                r = 0;
        }

        combBuffer[combPos] = l + r;
        combPos = (combPos + 1) & combMask;
        const double depth = depthSmoother->update(stereoDepth);
        const double delayed = combBuffer[combPos] * depth;
        const double volume = volumeSmoother->update(outputVolume);
        left[i] = static_cast<Sample>((l + delayed) * volume);
        right[i] = static_cast<Sample>((r - delayed) * volume);
    }
}

void Plugin::cullSilentVoices()
{
    activeVoices = std::clamp(activeVoices, 0, kMaxVoices);
    for (int i = 0; i < activeVoices; ++i) {
        const Voice& voice = voices[i];
        // A voice that has gone non-finite is as good as silent.
        const bool silent = !(voice.envelope >= kSilence) || !std::isfinite(voice.envelope) ||
                            !std::isfinite(voice.filterState);
        if (silent) {
            --activeVoices;
            voices[i] = voices[activeVoices];
        }
    }
}

}  // namespace tolvaren
