// The built plug-in, loaded the way a host loads it: by file, then by entry name.
#pragma once

#include <string>

#include "host/VstInterface.h"

using PluginEntry = AEffect* (*)(audioMasterCallback);

class PluginLibrary {
public:
    PluginLibrary();
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return handle != nullptr; }
    PluginEntry entry(const char* name) const;
    // Creates an instance through VSTPluginMain.
    AEffect* create(audioMasterCallback host) const;

private:
    void* handle = nullptr;
};
