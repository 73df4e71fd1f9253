// The engine's block rendering written the plain way: one output sample at a time, every voice
// in index order with the range test after each. The instrument's own loop must match it to the
// last bit.
#pragma once

#include "engine/EngineFixture.h"

namespace tolvaren {

// Renders one block through the plug-in's state, as processDoubleReplacing would.
void renderReference(Plugin& plugin, double* left, double* right, int frames);

}  // namespace tolvaren
