/*
 * Finds program-change messages in a sequence by their status byte, on any channel. The messages
 * can be listed with their time and number or dropped. One change can also be formatted as
 * minutes:seconds followed by the number and the instrument's name for that program.
 */
#include "ProgramChanges.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace render {

namespace {

constexpr uint8_t kProgramChange = 0xC0;

// Only the high four bits are tested, so 0xC3, a change on the fourth channel, matches too.
bool isProgramChange(const MidiEvent& event) { return (event.bytes[0] & 0xF0) == kProgramChange; }

}  // namespace

std::vector<ProgramChange> programChanges(const MidiSequence& sequence)
{
    std::vector<ProgramChange> changes;
    for (const MidiEvent& event : sequence)
        if (isProgramChange(event))
            changes.push_back({event.seconds, event.bytes[1] & 0x7F});
    return changes;
}

MidiSequence withoutProgramChanges(const MidiSequence& sequence)
{
    MidiSequence kept;
    std::copy_if(sequence.begin(), sequence.end(), std::back_inserter(kept),
                 [](const MidiEvent& event) { return !isProgramChange(event); });
    return kept;
}

std::string programChangeText(const InstrumentHost& host, const ProgramChange& change)
{
    const int minutes = static_cast<int>(change.seconds / 60);
    char text[64];
    // E.g. 72.5 seconds gives minutes 1 and 12.5 left, printed "1:12.5 ". The zero padding turns
    // 5.0 into "05.0".
    const int length = std::snprintf(text, sizeof text, "%d:%04.1f ", minutes, change.seconds - minutes * 60);
    // Numbers are shown from 1, so message number 99 on a 99-program instrument reads "program
    // 100".
    if (change.number >= host.programCount()) {
        std::snprintf(text + length, sizeof text - length,
                      "program %d, which the instrument does not have", change.number + 1);
        return text;
    }
    std::snprintf(text + length, sizeof text - length, "%02d ", change.number + 1);
    // E.g. number 4 gives "05 " followed by the name the host returns for that program.
    return text + host.programName(change.number);
}

}  // namespace render
