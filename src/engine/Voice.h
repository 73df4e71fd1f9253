// The playback state of one sounding note, and one queued note event.
#pragma once

#include <cstdint>

namespace tolvaren {

constexpr int kMaxVoices = 32;
// A released key whose note is held by the sustain pedal; also the pedal-up event's note.
constexpr int32_t kSustainNote = 128;

struct Voice {
    int32_t phaseStep;
    int32_t phaseFraction;
    int32_t position;
    int32_t end;
    int32_t loopLength;
    double envelope;
    double envelopeDecay;
    double filterState;
    double previousInput;
    double filterCoefficient;
    double gainLeft;
    double gainRight;
    int32_t note;
};

constexpr int32_t kEndOfEvents = 99999999;
constexpr int kMaxPendingEvents = 40;
constexpr int kPendingSlots = 128;

// The pending list is a flat array of (frame, note, velocity) triples.
struct PendingEvent {
    enum Slot { frame = 0, note = 1, velocity = 2, size = 3 };
};

}  // namespace tolvaren
