/*
 * Answers the extended opcodes by calling virtual hooks with default answers, and passes every
 * other opcode down to AudioEffect::dispatcher. Key opcodes are rebuilt into a VstKeyCode from
 * index, value and opt before they reach the editor. Opcodes that need the editor answer 0 when
 * none is set. The short methods at the end send requests to the host through callHost and report
 * whether it answered nonzero.
 */
#include "host/AudioEffectX.h"

#include <cmath>

#include "host/AEffEditor.h"

namespace {

// Windows hosts that scale plug-in windows send their scale as this vendor-specific call ('PreS'),
// the factor in opt.
constexpr VstInt32 kScaleRequest = 0x50726553;

// The host passes the key's modifier in a float; anything that is no small number means none.
unsigned char modifierFrom(float opt)
{
    // Converting a float outside the int range is undefined, and NaN fails both comparisons, so
    // both cases end here. For example, 3e9 gives 0, while 257.0 keeps only its low byte, 1.
    if (!(opt > -2147483648.0f && opt < 2147483648.0f))
        return 0;
    return static_cast<unsigned char>(static_cast<VstInt32>(opt) & 0xFF);
}

VstKeyCode keyCode(VstInt32 index, VstIntPtr value, float opt)
{
    VstKeyCode key{};
    key.character = index;
    // Only the low byte of value is kept: 0x10C becomes 12, which is VKEY_UP.
    key.virt = static_cast<unsigned char>(value & 0xFF);
    key.modifier = modifierFrom(opt);
    return key;
}

// Plays the same role as the base's list, for the extended opcodes; opcodes that reach the base
// are checked again there.
bool needsPointer(VstInt32 opcode)
{
    switch (opcode) {
    case effProcessEvents:
    case effGetProgramNameIndexed:
    case effGetOutputProperties:
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
    case effCanDo:
        return true;
    default:
        return false;
    }
}

}  // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt)
{
    if (needsPointer(opcode) && !ptr)
        return 0;
    char* text = static_cast<char*>(ptr);

    switch (opcode) {
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index);
    case effGetProgramNameIndexed:
        // value comes before index, matching the order of the override's parameters.
        return getProgramNameIndexed(static_cast<VstInt32>(value), index, text);
    case effGetOutputProperties:
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr));
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetEffectName:
        return getEffectName(text);
    case effGetVendorString:
        return getVendorString(text);
    case effGetProductString:
        return getProductString(text);
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return canDo(text);
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
        if (editor) {
            VstKeyCode key = keyCode(index, value, opt);
            return editor->onKeyDown(key);
        }
        return 0;
    case effEditKeyUp:
        if (editor) {
            VstKeyCode key = keyCode(index, value, opt);
            return editor->onKeyUp(key);
        }
        return 0;
    case effVendorSpecific:
        // Other vendor calls, and a scale request with no editor, answer 0.
        if (index == kScaleRequest && editor)
            return editor->setScaleFactor(opt) ? 1 : 0;
        return 0;
    case effSetEditKnobMode:
        return editor ? editor->setKnobMode(static_cast<VstInt32>(value)) : 0;
    case effGetCurrentMidiProgram:
        // Answers -1 on every call, the value that reports no current MIDI program.
        return -1;
    case effEndSetProgram:
        return endSetProgram();
    case effGetSpeakerArrangement: {
        // Both arguments are places for arrangement pointers; fill them only when both exist.
        auto** input = reinterpret_cast<void**>(value);
        auto** output = static_cast<void**>(ptr);
        if (input && output) {
            *input = nullptr;
            *output = nullptr;
        }
        return 0;
    }
    case effSetTotalSampleToProcess:
        // Echoes the host's count cut to 32 bits: a value of 44100 answers 44100.
        return static_cast<VstInt32>(value);
    default:
        // Opcodes 0 to 24 are the base's; it answers 0 to every other one, deprecated or unknown.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

// beginEdit and endEdit are true only when the host answers nonzero.
bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

bool AudioEffectX::getHostProductString(char* text)
{
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

bool AudioEffectX::updateDisplay() { return callHost(audioMasterUpdateDisplay) != 0; }

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height)
{
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

VstInt32 AudioEffectX::getPlugCategory()
{
    // Never reports the effect category: the synth flag gives 2, and anything else gives 0.
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}
