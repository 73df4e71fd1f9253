/*
 * Turns the host's calls through the C record into virtual calls on the AudioEffect behind it, and
 * answers the basic opcodes. Each static entry recovers the instance from the record's object
 * field and forwards the call. The dispatcher entry also catches exceptions and destroys the
 * instance after effClose. The constructor fills the record the host receives, setEditor keeps its
 * editor flag in step, and callHost reaches back through the host's callback.
 */
#include "host/AudioEffect.h"

#include <cmath>
#include <cstring>

#include "host/AEffEditor.h"

namespace {

// Valid only for records built by the AudioEffect constructor, whose object field holds the
// instance.
AudioEffect* instanceOf(AEffect* effect) { return static_cast<AudioEffect*>(effect->object); }

VstIntPtr dispatchEntry(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                        void* ptr, float opt)
{
    AudioEffect* instance = instanceOf(effect);
    // No exception may unwind into a host that knows nothing of C++.
    try {
        VstIntPtr answer = instance->dispatcher(opcode, index, value, ptr, opt);
        // The instance's close has already run through the dispatcher. The record the host holds
        // is a member of the instance, so it is freed here too.
        if (opcode == effClose) {
            delete instance;
            return 1;
        }
        return answer;
    } catch (...) {
        return 0;
    }
}

void processEntry(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames)
{
    instanceOf(effect)->process(inputs, outputs, sampleFrames);
}

void processReplacingEntry(AEffect* effect, float** inputs, float** outputs,
                           VstInt32 sampleFrames)
{
    instanceOf(effect)->processReplacing(inputs, outputs, sampleFrames);
}

void processDoubleReplacingEntry(AEffect* effect, double** inputs, double** outputs,
                                 VstInt32 sampleFrames)
{
    instanceOf(effect)->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void setParameterEntry(AEffect* effect, VstInt32 index, float value)
{
    instanceOf(effect)->setParameter(index, value);
}

float getParameterEntry(AEffect* effect, VstInt32 index)
{
    return instanceOf(effect)->getParameter(index);
}

// Opcodes whose ptr the instance reads or writes; a host that passes null gets 0.
bool needsPointer(VstInt32 opcode)
{
    switch (opcode) {
    case effSetProgramName:
    case effGetProgramName:
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
    case effEditGetRect:
    case effEditOpen:
    case effGetChunk:
    case effSetChunk:
        return true;
    default:
        return false;
    }
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
{
    // Zeroing first leaves every field not set below at 0, such as initialDelay, the reserved
    // fields and future.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEntry;
    cEffect.process = processEntry;
    cEffect.setParameter = setParameterEntry;
    cEffect.getParameter = getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // Only the replacing bit, value 16, is set here; setEditor adds the editor bit, giving 17.
    cEffect.flags = effFlagsCanReplacing;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    // 'NoEf' packed most significant first: the id of a plug-in that has not chosen one.
    cEffect.uniqueID = 0x4E6F4566;
    cEffect.version = 1;
    cEffect.processReplacing = processReplacingEntry;
    cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

// The instance owns its editor, so destroying it destroys the editor too.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* newEditor)
{
    editor = newEditor;
    // Keeps the editor flag in step with the pointer: null clears it, anything else sets it.
    if (editor)
        cEffect.flags |= effFlagsHasEditor;
    else
        cEffect.flags &= ~effFlagsHasEditor;
}

// A rejected rate leaves the previous one in place; for example, 0 right after construction keeps
// 44100.
void AudioEffect::setSampleRate(float rate)
{
    // A rate of zero, below zero or not a number would poison every pitch computed from it.
    if (std::isfinite(rate) && rate > 0)
        sampleRate = rate;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt)
{
    // Passes the instance's own record so the host can tell which plug-in is asking.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value)
{
    // The instance takes the value before the host hears of it; the value travels in opt, and
    // index names the parameter.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::masterIdle() { callHost(audioMasterIdle); }

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt)
{
    // Checked before the switch, so the handlers below may use text and ptr without testing them.
    if (needsPointer(opcode) && !ptr)
        return 0;
    char* text = static_cast<char*>(ptr);

    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 0;
    case effSetProgram:
        // Programs at or past numPrograms are ignored: with 16 programs, a value of 16 changes
        // nothing.
        if (value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(text);
        return 0;
    case effGetProgramName:
        getProgramName(text);
        return 0;
    case effGetParamLabel:
        getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // The editor's bool becomes 1 or 0; without an override, getRect sets the rect to null and
        // answers 0.
        return editor ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return editor ? editor->open(ptr) : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effIdentify:
        // 'NvEf' packed most significant first.
        return 0x4E764566;
    case effGetChunk:
        // Any nonzero index becomes true for the flag, and the override's answer goes back
        // unchanged.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}
