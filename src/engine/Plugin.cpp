#include "engine/Plugin.h"

#include <algorithm>
#include <cmath>

#include "engine/Bank.h"
#include "engine/Parameters.h"
#include "host/PluginIdentity.h"
#include "host/TextCopy.h"

namespace tolvaren {

Plugin::Plugin(audioMasterCallback audioMaster, const int16_t* waveformTable)
    : PluginBase(audioMaster, kNumPrograms, kNumParams),
      waveform(waveformTable),
      programs(new Program[kNumPrograms]),
      combBuffer(new double[kCombSlots])
{
    initializeBank(programs.get());
    resetEngine();

    cEffect.numInputs = 0;
    cEffect.uniqueID = identity::uniqueId;
    cEffect.flags |= effFlagsIsSynth | effFlagsCanReplacing | effFlagsCanDoubleReplacing;
    // Hosts offer a window only to a plug-in that says it has one.
    setEditor(editor);
}

double Plugin::engineValue(int index) const
{
    float value = relaxedLoad(currentProgram().params[index]);
    if (!std::isfinite(value))
        value = kEmptyProgram.params[index];
    return value < 0.0f ? 0.0 : value > 1.0f ? 1.0 : value;
}

void Plugin::setParameter(VstInt32 index, float value)
{
    if (isParameterIndex(index)) {
        relaxedStore(currentProgram().params[index], value);
        return;
    }
    switch (index) {
    case kParamNextProgram:
        if (value != 0)
            nextProgram();
        break;
    case kParamPreviousProgram:
        if (value != 0)
            previousProgram();
        break;
    case kParamMenu: {
        // The menu reports the chosen entry's index; entries 0 to 3 are the editor's file
        // commands, entry 4 a separator, and the programs follow from entry 5.
        if (!(value > -2147483648.0f && value < 2147483648.0f))
            break;
        long long entry = static_cast<long long>(value);
        if (entry < 0 || entry > 3)
            setProgram(static_cast<VstInt32>(std::clamp<long long>(entry - 5, -1, kNumPrograms)));
        break;
    }
    default:
        break;
    }
}

float Plugin::getParameter(VstInt32 index)
{
    return isParameterIndex(index) ? relaxedLoad(currentProgram().params[index]) : 0.0f;
}

bool Plugin::canParameterBeAutomated(VstInt32 index) { return isParameterIndex(index); }

void Plugin::getParameterName(VstInt32 index, char* text)
{
    if (isParameterIndex(index))
        copyText(text, kParameters[index].name, kVstMaxParamStrLen);
}

void Plugin::getParameterLabel(VstInt32, char* text) { text[0] = 0; }

void Plugin::getParameterDisplay(VstInt32 index, char* text)
{
    if (isParameterIndex(index))
        kParameters[index].format(static_cast<float>(engineValue(index)), text);
}

void Plugin::setProgram(VstInt32 index) { selectProgram(index, false); }

void Plugin::selectProgram(VstInt32 index, bool inAudioCallback)
{
    if (index > kNumPrograms - 1)
        index = 0;
    if (index < 0)
        index = kNumPrograms - 1;
    AudioEffect::setProgram(index);
    // Notes queued in the same event list as a program change play with the new program.
    if (inAudioCallback)
        resetAllButPendingEvents();
    else
        requestReset();
    updateDisplay();
}

void Plugin::nextProgram() { setProgram(relaxedLoad(curProgram) + 1); }

void Plugin::previousProgram() { setProgram(relaxedLoad(curProgram) - 1); }

void Plugin::setProgramName(char* name)
{
    copyText(currentProgram().name, name, kProgramNameLength);
}

void Plugin::getProgramName(char* name)
{
    copyText(name, currentProgram().name, kProgramNameLength);
}

bool Plugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    copyText(text, programs[index].name, kProgramNameLength);
    return true;
}

bool Plugin::getEffectName(char* text)
{
    copyText(text, identity::effectName, kVstMaxEffectNameLen);
    return true;
}

bool Plugin::getProductString(char* text)
{
    copyText(text, identity::productString, kVstMaxProductStrLen);
    return true;
}

}  // namespace tolvaren
