// The numbers the host gave the URIs that the instance and its window read and write.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>

#include "lv2/Messages.h"

namespace tolvaren::lv2 {

// Each URI is mapped once, when the instance or the window is built. After that, incoming atoms
// are recognised by comparing integers. The host's map gives the same number for the same URI, so
// both sides agree on the numbers in their messages and state.
struct Urids {
    // The map is only called here and is not kept, so the numbers are fixed for the life of this
    // object.
    explicit Urids(const LV2_URID_Map& map)
        : atomFloat(map.map(map.handle, LV2_ATOM__Float)),
          atomInt(map.map(map.handle, LV2_ATOM__Int)),
          atomString(map.map(map.handle, LV2_ATOM__String)),
          atomVector(map.map(map.handle, LV2_ATOM__Vector)),
          atomTuple(map.map(map.handle, LV2_ATOM__Tuple)),
          atomObject(map.map(map.handle, LV2_ATOM__Object)),
          atomSequence(map.map(map.handle, LV2_ATOM__Sequence)),
          atomFrameTime(map.map(map.handle, LV2_ATOM__frameTime)),
          midiEvent(map.map(map.handle, LV2_MIDI__MidiEvent)),
          select(map.map(map.handle, TOLVAREN_LV2__Select)),
          rename(map.map(map.handle, TOLVAREN_LV2__Rename)),
          store(map.map(map.handle, TOLVAREN_LV2__Store)),
          request(map.map(map.handle, TOLVAREN_LV2__Request)),
          current(map.map(map.handle, TOLVAREN_LV2__Current)),
          name(map.map(map.handle, TOLVAREN_LV2__Name)),
          voices(map.map(map.handle, TOLVAREN_LV2__Voices)),
          program(map.map(map.handle, TOLVAREN_LV2__program)),
          programName(map.map(map.handle, TOLVAREN_LV2__name)),
          values(map.map(map.handle, TOLVAREN_LV2__values)),
          count(map.map(map.handle, TOLVAREN_LV2__count)),
          stateVersion(map.map(map.handle, TOLVAREN_LV2__stateVersion)),
          currentProgram(map.map(map.handle, TOLVAREN_LV2__currentProgram)),
          bankValues(map.map(map.handle, TOLVAREN_LV2__bankValues)),
          bankNames(map.map(map.handle, TOLVAREN_LV2__bankNames)),
          controls(map.map(map.handle, TOLVAREN_LV2__controls))
    {
    }

    // These are the standard atom types and the MIDI event class. Note that programName is the
    // number for the message property "name", while name below is the Name message class.
    LV2_URID atomFloat, atomInt, atomString, atomVector, atomTuple, atomObject, atomSequence,
        atomFrameTime, midiEvent;
    // Message classes.
    LV2_URID select, rename, store, request, current, name, voices;
    // Message properties.
    LV2_URID program, programName, values, count;
    // State keys.
    LV2_URID stateVersion, currentProgram, bankValues, bankNames, controls;
};

}  // namespace tolvaren::lv2
