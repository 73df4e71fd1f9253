// Program names as LV2 carries them: text of a given length that need not end in a zero.
#pragma once

#include <cstddef>

namespace tolvaren::lv2 {

// Copies the name in source (which ends at its first zero or after length bytes) into a
// program's name, cleaned as every other way in cleans it. Allocates nothing: the audio thread
// renames.
void copyProgramName(char* name, const char* source, size_t length);

}  // namespace tolvaren::lv2
