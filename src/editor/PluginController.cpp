/*
 * Forwards the window's calls to the plug-in, dropping edits, renames and loads whose index is out
 * of range.
 */
#include "editor/PluginController.h"

#include "engine/Parameters.h"
#include "engine/Plugin.h"

namespace tolvaren {

namespace {

// Valid program indices run from 0 to kNumPrograms − 1.
bool isProgramIndex(int index) { return index >= 0 && index < kNumPrograms; }

}  // namespace

float PluginController::getParameter(int index) { return plugin.getParameter(index); }

void PluginController::beginEdit(int index)
{
    if (isParameterIndex(index))
        plugin.beginEdit(index);
}

void PluginController::setParameter(int index, float value)
{
    // The automated form lets the host record the change between beginEdit and endEdit.
    if (isParameterIndex(index))
        plugin.setParameterAutomated(index, value);
}

void PluginController::endEdit(int index)
{
    if (isParameterIndex(index))
        plugin.endEdit(index);
}

int PluginController::getProgram() { return plugin.getProgram(); }

void PluginController::setProgram(int index) { plugin.setProgram(index); }

void PluginController::getProgramName(int index, char* name)
{
    if (isProgramIndex(index))
        plugin.readProgramName(index, name);
    else
        name[0] = 0;
}

void PluginController::setProgramName(int index, const char* name)
{
    if (isProgramIndex(index))
        plugin.renameProgram(index, name);
}

void PluginController::getBank(Program* programs) { plugin.copyBank(programs); }

void PluginController::loadProgram(int index, const Program& program)
{
    if (isProgramIndex(index))
        plugin.replaceProgram(index, program);
}

void PluginController::loadBank(const Program* programs) { plugin.replaceBank(programs); }

int PluginController::getActiveVoices() { return plugin.getActiveVoices(); }

}  // namespace tolvaren
