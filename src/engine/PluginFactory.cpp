/*
 * Builds the plug-in instance the VST host asks for, on the waveform table.
 */
#include "host/PluginFactory.h"

#include "engine/Plugin.h"
#include "engine/waveform/Waveform.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster)
{
    return new tolvaren::Plugin(audioMaster, tolvaren::waveform);
}
