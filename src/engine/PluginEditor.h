// The plug-in's window as the plug-in uses it. The editor layer builds it; the engine only knows
// this face of it, so the engine builds and is tested without any window code.
#pragma once

#include "host/VstInterface.h"

namespace tolvaren {

class Plugin;

class PluginEditor {
public:
    virtual ~PluginEditor() = default;

    // Shows a parameter's value on its knob and display. Any thread; stores only.
    virtual void setParameter(VstInt32 index, float value) = 0;
};

// Makes the plug-in's editor, which registers itself with the plug-in as its window (the
// plug-in owns and deletes it). Answers null for a plug-in built without a window.
PluginEditor* createEditor(Plugin& plugin);

}  // namespace tolvaren
