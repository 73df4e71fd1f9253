#include "lv2/ProgramNames.h"

#include <algorithm>
#include <cstring>

#include "engine/ProgramName.h"

namespace tolvaren::lv2 {

void copyProgramName(char* name, const char* source, size_t length)
{
    // Far more than the 24 bytes a name keeps, even of a text full of dropped characters.
    char text[256];
    const size_t kept = strnlen(source, std::min(length, sizeof text - 1));
    std::memcpy(text, source, kept);
    text[kept] = 0;
    cleanProgramName(text, name);
}

}  // namespace tolvaren::lv2
