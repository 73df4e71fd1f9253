// The editor's images as the Windows library holds them: resources of type "DATA", whose names
// Windows matches without regard to case.
#include <windows.h>

#include "gui/Resource.h"
#include "host/ModuleHandle.h"

ResourceBytes findResource(const char* name)
{
    if (!name)
        return {};
    auto module = static_cast<HMODULE>(tolvaren::moduleHandle());
    HRSRC resource = FindResourceA(module, name, "DATA");
    if (!resource)
        return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {};
    return {static_cast<const unsigned char*>(bytes), SizeofResource(module, resource)};
}
