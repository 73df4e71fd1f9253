// Texts handed to a host are cut to the published length and always terminated.
#pragma once

#include <cstddef>
#include <cstring>

inline void copyText(char* destination, const char* source, size_t maxLength)
{
    size_t length = strnlen(source, maxLength);
    std::memcpy(destination, source, length);
    destination[length] = 0;
}
