// Who the plug-in says it is: the one place for names, vendor, version and id.
// The version resource reads the macros; code reads the constants.
#pragma once

#define TOLVAREN_EFFECT_NAME "Tolvaren"
#define TOLVAREN_VENDOR "Quillon Software"
#define TOLVAREN_VERSION_TEXT "1.2.0"
#define TOLVAREN_VERSION_NUMBERS 1, 2, 0, 0

#ifndef RC_INVOKED
#include <cstdint>

namespace identity {
constexpr const char* effectName = TOLVAREN_EFFECT_NAME;
constexpr const char* productString = TOLVAREN_EFFECT_NAME;
constexpr const char* vendorString = TOLVAREN_VENDOR;
constexpr int32_t vendorVersion = 1200;
// '-S^2' packed most significant first.
constexpr int32_t uniqueId = 0x2D535E32;
}  // namespace identity
#endif
