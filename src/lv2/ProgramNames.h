// Program names as LV2 carries them: UTF-8 text, which the engine keeps in 24 bytes.
#pragma once

#include <cstddef>

namespace tolvaren::lv2 {

// Copies at most 24 bytes of source (which ends at its first zero or after length bytes) into a
// program's name and terminates it. A longer name is cut before the character that does not fit,
// and a byte that is not part of well-formed UTF-8 becomes '?', so that every name a host writes
// into its session file reads back the same.
void copyProgramName(char* name, const char* source, size_t length);

}  // namespace tolvaren::lv2
