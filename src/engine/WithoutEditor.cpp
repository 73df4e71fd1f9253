// The instrument without a window, for programs that only play it (benchmarks, engine tests):
// the plug-in then reports no editor to its host.
#include "engine/PluginEditor.h"

namespace tolvaren {

PluginEditor* createEditor(Plugin&) { return nullptr; }

}  // namespace tolvaren
