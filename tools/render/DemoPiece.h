// The piece played when no MIDI file is given: our own short study in A minor, written to show
// the instrument across the whole keyboard, soft and loud, in chords and with the pedal.
#pragma once

#include "MidiEvent.h"

namespace render {

MidiSequence demoPiece();

}  // namespace render
