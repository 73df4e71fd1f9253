// Any bytes as a MIDI file: parsed or refused with a MidiFileError, never anything else, and
// what is parsed is in time order within the song's length limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "MidiFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    render::MidiSequence sequence;
    try {
        sequence = render::parseMidiFile(bytes, "input.mid");
    } catch (const render::MidiFileError&) {
        return 0;
    }
    double previous = 0;
    for (const render::MidiEvent& event : sequence) {
        if (!(event.seconds >= previous && event.seconds <= render::kMaxSongSeconds) ||
            !(event.bytes[0] & 0x80) || (event.bytes[1] | event.bytes[2]) & 0x80)
            std::abort();
        previous = event.seconds;
    }
    return 0;
}
