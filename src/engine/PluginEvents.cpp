// MIDI intake and the start and release of voices.
#include <algorithm>
#include <cmath>

#include "engine/Parameters.h"
#include "engine/Plugin.h"

namespace tolvaren {

namespace {

// ln 2 / 12: one semitone as a natural exponent.
constexpr double kSemitone = 0.05776226505;
// At the root key a voice advances kTableRate / sampleRate table samples per output sample.
constexpr double kTableRate = 22050;
// One loop subtraction must bring any step back into the shortest loop (2399 samples).
constexpr double kMaxPhaseStep = 2398.0 * 65536;
// Slots 0 to 119 hold 40 events; a later event overwrites the 41st triple.
constexpr int kLastEventSlot = kMaxPendingEvents * PendingEvent::size;

}  // namespace

// Writes one triple; the caller advances slot by PendingEvent::size.
void Plugin::appendEvent(int slot, int frame, int note, int velocity)
{
    pendingEvents[slot + PendingEvent::frame] = frame;
    pendingEvents[slot + PendingEvent::note] = note;
    pendingEvents[slot + PendingEvent::velocity] = velocity;
}

VstInt32 Plugin::processEvents(VstEvents* events)
{
    // A waiting reset runs before this list is read, so the list's controllers and program changes
    // land on the fresh state.
    performRequestedReset();
    int slot = 0;
    // The list runs on past the two pointers the record declares, as far as numEvents says.
    VstEvent* const* const list = events->events;
    for (int i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = list[i];
        if (!event || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
        // The channel bits are dropped, so notes on every channel play.
        const int status = static_cast<unsigned char>(midi->midiData[0]) & 0xF0;
        const int data1 = static_cast<unsigned char>(midi->midiData[1]);
        const int data2 = static_cast<unsigned char>(midi->midiData[2]);

        switch (status) {
        case 0x80:
            // A note-off is queued with velocity 0, which noteOn treats as a release.
            appendEvent(slot, midi->deltaFrames, data1 & 0x7F, 0);
            slot += PendingEvent::size;
            break;
        case 0x90:
            appendEvent(slot, midi->deltaFrames, data1 & 0x7F, data2 & 0x7F);
            slot += PendingEvent::size;
            break;
        case 0xB0:
            // A pedal going up (value below 64) queues a release for kSustainNote at its frame,
            // which frees the voices the pedal held.
            if ((data1 == 64 || data1 == 66) && !(data2 & 0x40)) {
                appendEvent(slot, midi->deltaFrames, kSustainNote, 0);
                slot += PendingEvent::size;
            }
            // The controller's value takes effect at once, not at its deltaFrames.
            applyController(data1, data2);
            break;
        case 0xC0:
            // Program numbers past the bank are ignored.
            if (data1 < kNumPrograms)
                selectProgram(data1, true);
            break;
        default:
            break;
        }
        // After 40 events, slot is 120, which is not yet greater than the limit. The 41st event is
        // written at 120 and moves slot to 123, and this step puts it back to 120; every later
        // event then overwrites that triple, and the terminator still lands at 120.
        if (slot > kLastEventSlot)
            slot -= PendingEvent::size;
    }
    // The terminator sits in the frame field of the next free triple.
    pendingEvents[slot + PendingEvent::frame] = kEndOfEvents;
    return 1;
}

void Plugin::applyController(int number, int value)
{
    switch (number) {
    case 1:
    case 67:
        // Value 0 gives 1.2701 × 127 = 161.29, and value 127 gives 0.
        trebleControl = 0.01 * (127 - value) * (127 - value);
        break;
    case 7:
        // Value 127 gives about 0.32; value 100 gives the reset default of 0.2.
        channelVolume = value * value * 0.00002;
        break;
    case 64:
    case 66:
        // Stores 0 or 64; any nonzero value means the pedal is down.
        sustainPedal = value & 0x40;
        break;
    case 123:
    case 124:
    case 125:
    case 126:
    case 127:
        // Controllers 123 to 127 set every voice's decay factor to 0.99, release the pedal and
        // restore the default treble.
        for (Voice& voice : voices)
            voice.envelopeDecay = 0.99;
        sustainPedal = 0;
        trebleControl = 160;
        break;
    default:
        break;
    }
}

void Plugin::noteOn(int note, int velocity)
{
    if (velocity > 0)
        startVoice(note, velocity);
    else
        releaseNote(note);
}

void Plugin::startVoice(int note, int velocity)
{
    const int limit = std::min(polyphony, kMaxVoices);
    Voice* voice = &voices[0];
    // Free voices are handed out in index order until the limit is reached.
    if (activeVoices < limit) {
        voice = &voices[activeVoices++];
    } else {
        // The quietest voice goes; the lowest index wins a tie.
        double quietest = 99;
        for (int i = 0; i < limit; ++i) {
            if (voices[i].envelope < quietest) {
                quietest = voices[i].envelope;
                voice = &voices[i];
            }
        }
    }

    // A fixed pattern per note, so a note always gets the same "random" offset.
    const int distance = note - 60;
    // Both 58 and 62 give k = 4, and 4 % 13 = 4, so each note's detune is randomDetune × -2.5.
    const int k = distance * distance;
    double detune = fineTune + randomDetune * ((k % 13) - 6.5);
    if (note > 60)
        detune += stretchTune * k;

    int offset = hardnessOffset;
    if (velocity > 40)
        offset += static_cast<int>((velocity - 40) * velocityHardness);
    const KeyGroup& group = chooseKeyGroup(note, offset);

    // In 16.16 fixed point: at the root key with no detune and 44100 Hz, the step is 22050 / 44100
    // × 65536 = 32768, half a table sample per output sample.
    double step = std::exp((note - group.rootKey + detune) * kSemitone) * inverseSampleRate *
                  kTableRate * 65536;
    // Clamped so that one loop subtraction is always enough.
    voice->phaseStep = static_cast<int32_t>(step < kMaxPhaseStep ? step : kMaxPhaseStep);
    voice->phaseFraction = 0;
    voice->position = group.start;
    voice->end = group.end;
    voice->loopLength = group.loopLength;

    // Velocity 127 gives 0.9906 raised to the power s, times s + 0.5, where s is
    // velocitySensitivity.
    voice->envelope = std::pow(velocity * 0.0078, velocitySensitivity) * (velocitySensitivity + 0.5);

    const float treble = static_cast<float>(engineValue(kTreble));
    double cutoff = 50 + static_cast<double>(treble * treble) * trebleControl +
                    (velocity - 64) * velocityTreble;
    // The floor rises with pitch (note 60 gives 70), and the ceiling is 210.
    if (55 + 0.25 * note > cutoff)
        cutoff = 55 + 0.25 * note;
    if (cutoff > 210)
        cutoff = 210;
    // A cutoff of 210 at 44100 Hz gives a coefficient of 1.0.
    voice->filterCoefficient = cutoff * cutoff * inverseSampleRate;
    voice->filterState = 0;
    voice->previousInput = 0;

    voice->note = note;

    // Higher notes lean to the right.
    const int panNote = std::clamp(note, 12, 108);
    const double level = channelVolume * stereoTrim;
    // The two gains always add up to 2 × level. For example, with width 0.01 and note 72, right is
    // 1.12 × level and left is 0.88 × level.
    voice->gainRight = level * (1 + stereoWidth * (panNote - 60));
    voice->gainLeft = 2 * level - voice->gainRight;

    // Notes below 44 decay as note 44 does.
    const int decayNote = std::max(panNote, 44);
    const double decay = engineValue(kDecay);
    double d = 2 * decay;
    // Decay 0 gives d = 0.25, 0.5 gives 1 (the two branches meet there), and 1 gives 2. A larger d
    // means a slower decay.
    if (d < 1)
        d += 0.25 - 0.5 * decay;
    // A per-sample factor: higher notes get a larger rate, so they die faster.
    voice->envelopeDecay = std::exp(-inverseSampleRate * std::exp(0.033 * decayNote - 0.6 - d));
}

void Plugin::releaseNote(int note)
{
    const double release = engineValue(kRelease);
    for (Voice& voice : voices) {
        if (voice.note != note)
            continue;
        // While the pedal is down, the voice is renamed kSustainNote, so the pedal's own release
        // frees it later.
        if (sustainPedal)
            voice.note = kSustainNote;
        else if (note < 94 || note == kSustainNote)
            voice.envelopeDecay =
                std::exp(-inverseSampleRate * std::exp(2.0 + 0.017 * note - 2.0 * release));
        // The top keys have no dampers: they ring on at their key-down decay.
    }
}

}  // namespace tolvaren
