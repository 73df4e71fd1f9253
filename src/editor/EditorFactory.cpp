// The plug-in's window for the plug-in that asks for one.
#include <memory>

#include "editor/Editor.h"
#include "editor/PluginController.h"
#include "engine/Plugin.h"

namespace tolvaren {

PluginEditor* createEditor(Plugin& plugin)
{
    return new Editor(&plugin, std::make_unique<PluginController>(plugin));
}

}  // namespace tolvaren
