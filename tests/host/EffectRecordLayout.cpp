// Hosts were compiled against these offsets; a moved field breaks every one of them.
#include <gtest/gtest.h>

#include <cstddef>

#include "host/VstInterface.h"

namespace {

// One row: the name to print, the offset or size this build gives, and the number hosts expect.
struct Offset {
    const char* field;
    size_t actual;
    size_t expected;
};

// Checks fixed offsets and sizes for AEffect, VstEvents, VstMidiEvent, VstEvent, VstPinProperties,
// ERect and VstKeyCode. A size row catches growth at the end, which no offset would show.
TEST(EffectRecordLayout, FieldsSitWhereHostsLookForThem)
{
    // The gaps between rows fix the field sizes. dispatcher through getParameter sit 8 apart, and
    // numPrograms through flags sit 4 apart. flags at 56 is followed by resvd1 at 64, and future
    // at 136 within a size of 192 leaves it 56 bytes. VstMidiEvent and VstEvent must both be 32
    // bytes. detune at 28 and noteOffVelocity at 29 take one byte each. ERect's fields step by 2
    // within 8 bytes. VstKeyCode's virt and modifier follow 4 bytes, one byte each.
    const Offset offsets[] = {
        {"AEffect.magic", offsetof(AEffect, magic), 0},
        {"AEffect.dispatcher", offsetof(AEffect, dispatcher), 8},
        {"AEffect.process", offsetof(AEffect, process), 16},
        {"AEffect.setParameter", offsetof(AEffect, setParameter), 24},
        {"AEffect.getParameter", offsetof(AEffect, getParameter), 32},
        {"AEffect.numPrograms", offsetof(AEffect, numPrograms), 40},
        {"AEffect.numParams", offsetof(AEffect, numParams), 44},
        {"AEffect.numInputs", offsetof(AEffect, numInputs), 48},
        {"AEffect.numOutputs", offsetof(AEffect, numOutputs), 52},
        {"AEffect.flags", offsetof(AEffect, flags), 56},
        {"AEffect.resvd1", offsetof(AEffect, resvd1), 64},
        {"AEffect.resvd2", offsetof(AEffect, resvd2), 72},
        {"AEffect.initialDelay", offsetof(AEffect, initialDelay), 80},
        {"AEffect.realQualities", offsetof(AEffect, realQualities), 84},
        {"AEffect.offQualities", offsetof(AEffect, offQualities), 88},
        {"AEffect.ioRatio", offsetof(AEffect, ioRatio), 92},
        {"AEffect.object", offsetof(AEffect, object), 96},
        {"AEffect.user", offsetof(AEffect, user), 104},
        {"AEffect.uniqueID", offsetof(AEffect, uniqueID), 112},
        {"AEffect.version", offsetof(AEffect, version), 116},
        {"AEffect.processReplacing", offsetof(AEffect, processReplacing), 120},
        {"AEffect.processDoubleReplacing", offsetof(AEffect, processDoubleReplacing), 128},
        {"AEffect.future", offsetof(AEffect, future), 136},
        {"sizeof AEffect", sizeof(AEffect), 192},
        {"VstEvents.numEvents", offsetof(VstEvents, numEvents), 0},
        {"VstEvents.reserved", offsetof(VstEvents, reserved), 8},
        {"VstEvents.events", offsetof(VstEvents, events), 16},
        {"VstMidiEvent.type", offsetof(VstMidiEvent, type), 0},
        {"VstMidiEvent.byteSize", offsetof(VstMidiEvent, byteSize), 4},
        {"VstMidiEvent.deltaFrames", offsetof(VstMidiEvent, deltaFrames), 8},
        {"VstMidiEvent.flags", offsetof(VstMidiEvent, flags), 12},
        {"VstMidiEvent.noteLength", offsetof(VstMidiEvent, noteLength), 16},
        {"VstMidiEvent.noteOffset", offsetof(VstMidiEvent, noteOffset), 20},
        {"VstMidiEvent.midiData", offsetof(VstMidiEvent, midiData), 24},
        {"VstMidiEvent.detune", offsetof(VstMidiEvent, detune), 28},
        {"VstMidiEvent.noteOffVelocity", offsetof(VstMidiEvent, noteOffVelocity), 29},
        {"sizeof VstMidiEvent", sizeof(VstMidiEvent), 32},
        {"sizeof VstEvent", sizeof(VstEvent), 32},
        {"VstPinProperties.flags", offsetof(VstPinProperties, flags), 64},
        {"VstPinProperties.arrangementType", offsetof(VstPinProperties, arrangementType), 68},
        {"VstPinProperties.shortLabel", offsetof(VstPinProperties, shortLabel), 72},
        {"sizeof VstPinProperties", sizeof(VstPinProperties), 128},
        {"ERect.left", offsetof(ERect, left), 2},
        {"ERect.bottom", offsetof(ERect, bottom), 4},
        {"ERect.right", offsetof(ERect, right), 6},
        {"sizeof ERect", sizeof(ERect), 8},
        {"VstKeyCode.virt", offsetof(VstKeyCode, virt), 4},
        {"VstKeyCode.modifier", offsetof(VstKeyCode, modifier), 5},
    };
    // EXPECT and not ASSERT, so one run lists every moved field, each named by its row.
    for (const Offset& o : offsets)
        EXPECT_EQ(o.actual, o.expected) << o.field;
}

}  // namespace
