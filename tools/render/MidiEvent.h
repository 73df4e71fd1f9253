// One MIDI channel message at its time in the song, as the renderer hands it to the plug-in.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace render {

struct MidiEvent {
    double seconds;
    // Status and up to two data bytes; unused bytes are zero.
    std::array<uint8_t, 3> bytes;
};

// Ordered by time; events at the same time keep the order in which they were written.
using MidiSequence = std::vector<MidiEvent>;

}  // namespace render
