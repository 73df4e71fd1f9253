// The plug-in's window for the plug-in that asks for one.
#include "editor/Editor.h"

namespace tolvaren {

PluginEditor* createEditor(Plugin& plugin) { return new Editor(plugin); }

}  // namespace tolvaren
