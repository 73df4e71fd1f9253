// The images an editor loads by name. Where they live depends on the platform (resources of type
// "DATA" in a Windows library, a table built into the Linux library); the program defines this.
#pragma once

#include <cstddef>

struct ResourceBytes {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// The resource of that name, matched without regard to case; empty when there is none.
ResourceBytes findResource(const char* name);
