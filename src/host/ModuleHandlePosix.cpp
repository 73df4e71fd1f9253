#include <dlfcn.h>

#include "host/ModuleHandle.h"

void* tolvaren::moduleHandle()
{
    // Whatever object holds this function is the library the resources live in.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&tolvaren::moduleHandle), &info))
        return nullptr;
    return info.dli_fbase;
}
