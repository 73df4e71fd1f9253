// The plug-in's LV2 ports by index, as the turtle files declare them: the 13 parameters first, in
// the engine's order, then the fixed ones. The window includes it beside Messages.h.
//
// A parameter's port holds the engine's own 0 to 1 value. Percent or cents would read like the
// window, but a float in those units cannot give back every float the engine stores (no float
// percentage divided by 100 gives 0.452, a factory value), so presets and automation would no
// longer play the stored programs exactly.
#pragma once

#include <cstdint>

namespace tolvaren::lv2 {

constexpr uint32_t kFirstParameterPort = 0;
constexpr uint32_t kControlPort = 13;
constexpr uint32_t kLeftPort = 14;
constexpr uint32_t kRightPort = 15;
constexpr uint32_t kVoicesPort = 16;
constexpr uint32_t kNotifyPort = 17;
constexpr uint32_t kPortCount = 18;

}  // namespace tolvaren::lv2
