#include "lv2/ProgramNames.h"

#include <cstring>

#include "engine/Program.h"

namespace tolvaren::lv2 {

namespace {

// The length of the well-formed UTF-8 character at text (at most available bytes), 0 if none.
size_t characterLength(const unsigned char* text, size_t available)
{
    const unsigned char lead = text[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    if (text[1] < low || text[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (text[i] < 0x80 || text[i] > 0xBF)
            return 0;
    return length;
}

}  // namespace

void copyProgramName(char* name, const char* source, size_t length)
{
    const auto* text = reinterpret_cast<const unsigned char*>(source);
    length = strnlen(source, length);
    size_t in = 0;
    size_t out = 0;
    while (in < length) {
        const size_t size = characterLength(text + in, length - in);
        const size_t written = size ? size : 1;
        if (out + written > static_cast<size_t>(kProgramNameLength))
            break;
        if (size)
            std::memcpy(name + out, text + in, size);
        else
            name[out] = '?';
        out += written;
        in += written;
    }
    name[out] = 0;
}

}  // namespace tolvaren::lv2
