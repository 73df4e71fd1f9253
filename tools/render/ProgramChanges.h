// The program changes a MIDI file carries. The instrument follows them, so they can replace
// the program chosen on the command line part way through a render.
#pragma once

#include <string>
#include <vector>

#include "InstrumentHost.h"
#include "MidiEvent.h"

namespace render {

struct ProgramChange {
    double seconds;
    int number;  // as the message carries it, from 0
};

std::vector<ProgramChange> programChanges(const MidiSequence& sequence);

// The sequence without its program changes, so the chosen program plays throughout.
MidiSequence withoutProgramChanges(const MidiSequence& sequence);

// "0:12.5 05 Concert Piano": when the change comes and the program it selects, as the
// editor numbers and names it.
std::string programChangeText(const InstrumentHost& host, const ProgramChange& change);

}  // namespace render
