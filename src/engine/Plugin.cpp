#include "engine/Plugin.h"

#include <algorithm>
#include <cmath>

#include "engine/Bank.h"
#include "engine/Parameters.h"
#include "engine/PluginEditor.h"
#include "engine/ProgramName.h"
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
    // Only the 13 parameters: a host that plays back indices it was never given changes nothing.
    if (!isParameterIndex(index))
        return;
    relaxedStore(currentProgram().params[index], value);
    // The window follows every change: automation, program steps and loaded files.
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
    // The knobs show the new program also when the host or a MIDI program change selected it;
    // the editor only stores the values, so this is safe on the audio thread too.
    pushValuesToEditor();
    // Last: a host may close the window or delete the instance from inside this call.
    updateDisplay();
}

void Plugin::nextProgram() { setProgram(relaxedLoad(curProgram) + 1); }

void Plugin::previousProgram() { setProgram(relaxedLoad(curProgram) - 1); }

void Plugin::setProgramName(char* name) { renameProgram(relaxedLoad(curProgram), name); }

void Plugin::getProgramName(char* name) { readProgramName(relaxedLoad(curProgram), name); }

bool Plugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= kNumPrograms)
        return false;
    readProgramName(index, text);
    return true;
}

void Plugin::readProgramName(int index, char* name)
{
    std::lock_guard<std::mutex> lock(namesMutex);
    copyText(name, programs[index].name, kProgramNameLength);
}

void Plugin::renameProgram(int index, const char* name)
{
    {
        std::lock_guard<std::mutex> lock(namesMutex);
        cleanProgramName(name, programs[index].name);
    }
    updateDisplay();
}

void Plugin::copyBank(Program* into)
{
    std::lock_guard<std::mutex> lock(namesMutex);
    for (int p = 0; p < kNumPrograms; ++p) {
        for (int i = 0; i < kNumParams; ++i)
            into[p].params[i] = relaxedLoad(programs[p].params[i]);
        copyText(into[p].name, programs[p].name, kProgramNameLength);
    }
}

void Plugin::replaceProgram(int index, const Program& program)
{
    {
        std::lock_guard<std::mutex> lock(namesMutex);
        for (int i = 0; i < kNumParams; ++i)
            relaxedStore(programs[index].params[i], program.params[i]);
        cleanProgramName(program.name, programs[index].name);
    }
    setProgram(index);
}

void Plugin::replaceBank(const Program* bank)
{
    {
        std::lock_guard<std::mutex> lock(namesMutex);
        for (int p = 0; p < kNumPrograms; ++p) {
            for (int i = 0; i < kNumParams; ++i)
                relaxedStore(programs[p].params[i], bank[p].params[i]);
            cleanProgramName(bank[p].name, programs[p].name);
        }
    }
    setProgram(0);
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
