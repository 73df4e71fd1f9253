#include "engine/Plugin.h"

#include <algorithm>
#include <cmath>

#include "engine/Bank.h"
#include "engine/Parameters.h"
#include "engine/PluginEditor.h"
#include "host/PluginIdentity.h"
#include "host/TextCopy.h"

namespace tolvaren {

Plugin::Plugin(audioMasterCallback audioMaster, const int16_t* waveformTable)
    : PluginBase(audioMaster, kNumPrograms, kNumParams),
      waveform(waveformTable),
      programs(new Program[kNumPrograms]),
      voiceKernel(&fastestVoiceKernel()),
      lanes(),
      chunk(),
      combBuffer(new double[kCombSlots])
{
    initializeBank(programs.get());
    resetEngine();

    cEffect.numInputs = 0;
    cEffect.uniqueID = identity::uniqueId;
    cEffect.flags |= effFlagsIsSynth | effFlagsCanReplacing | effFlagsCanDoubleReplacing;
    // The editor registers itself as this instance's window, which sets the editor flag.
    pluginEditor = createEditor(*this);
}

double Plugin::engineValue(int index) const
{
    return playedValue(index, relaxedLoad(currentProgram().params[index]));
}

void Plugin::setParameter(VstInt32 index, float value)
{
    if (isParameterIndex(index))
        relaxedStore(currentProgram().params[index], value);
    else
        runEditorCommand(index, value);
    // The window follows every change: automation, program steps, names and loaded files.
    pushValuesToEditor();
}

void Plugin::pushValuesToEditor()
{
    if (pluginEditor) {
        const Program& shown = currentProgram();
        for (int i = 0; i < kNumParams; ++i)
            pluginEditor->setParameter(i, relaxedLoad(shown.params[i]));
    }
}

void Plugin::runEditorCommand(VstInt32 index, float value)
{
    switch (index) {
    case kParamProgramName:
        // Without an open window there is no field to take a name from; the name stays.
        if (const char* text = pluginEditor ? pluginEditor->getProgramNameText() : nullptr) {
            copyText(currentProgram().name, text, kProgramNameLength);
            updateDisplay();
        }
        break;
    case kParamNextProgram:
        if (value != 0)
            nextProgram();
        break;
    case kParamPreviousProgram:
        if (value != 0)
            previousProgram();
        break;
    case kParamMenu:
        runMenuEntry(value);
        break;
    default:
        break;
    }
}

void Plugin::runMenuEntry(float value)
{
    // The menu reports the chosen entry's index: the four file commands, a separator, and the
    // programs from entry 5.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return;
    long long entry = static_cast<long long>(value);
    int current = relaxedLoad(curProgram);
    switch (entry) {
    case 0:
        if (pluginEditor)
            pluginEditor->savePreset(current);
        break;
    case 1:
        if (pluginEditor && pluginEditor->loadPreset(current))
            setProgram(current);
        break;
    case 2:
        if (pluginEditor)
            pluginEditor->saveBank();
        break;
    case 3:
        if (pluginEditor && pluginEditor->loadBank())
            setProgram(0);
        break;
    default:
        setProgram(static_cast<VstInt32>(std::clamp<long long>(entry - 5, -1, kNumPrograms)));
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
    // The knobs show the new program also when the host or a MIDI program change selected it;
    // the editor only stores the values, so this is safe on the audio thread too.
    pushValuesToEditor();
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
