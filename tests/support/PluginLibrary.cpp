/*
 * Loads the built plug-in file named by `TOLVAREN_PLUGIN_FILE`, with `LoadLibraryA` on Windows and
 * `dlopen` elsewhere, and unloads it in the destructor. `entry` looks up an exported symbol by
 * name and gives null when the lookup fails. `create` calls `VSTPluginMain` with the given host
 * callback, and gives null when that entry cannot be found.
 */
#include "support/PluginLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#if defined(_WIN32)
PluginLibrary::PluginLibrary()
    : handle(reinterpret_cast<void*>(LoadLibraryA(TOLVAREN_PLUGIN_FILE)))
{
}

PluginLibrary::~PluginLibrary()
{
    if (handle)
        FreeLibrary(static_cast<HMODULE>(handle));
}

PluginEntry PluginLibrary::entry(const char* name) const
{
    // FARPROC is the untyped form every entry comes back as.
    return reinterpret_cast<PluginEntry>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
}
#else
// `RTLD_NOW` resolves every symbol when the file is loaded, so an unresolved symbol makes the load
// fail instead of a later call.
PluginLibrary::PluginLibrary() : handle(dlopen(TOLVAREN_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL)) {}

PluginLibrary::~PluginLibrary()
{
    if (handle)
        dlclose(handle);
}

PluginEntry PluginLibrary::entry(const char* name) const
{
    return reinterpret_cast<PluginEntry>(dlsym(handle, name));
}
#endif

AEffect* PluginLibrary::create(audioMasterCallback host) const
{
    PluginEntry main = entry("VSTPluginMain");
    return main ? main(host) : nullptr;
}
