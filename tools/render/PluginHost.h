// One VST 2.4 instrument loaded from its library and driven only through its effect record,
// in the order the interface prescribes.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/VstInterface.h"

namespace render {

class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char kHostProduct[] = "tolvaren-render";
inline constexpr char kHostVendor[] = "Quillon Software";
constexpr VstInt32 kHostVendorVersion = 1200;
constexpr VstInt32 kHostVstVersion = 2400;

class PluginHost {
public:
    // Loads the library, creates the instance through its entry and opens it.
    explicit PluginHost(const std::filesystem::path& library);
    // Suspends the instance if it is running, closes it and unloads the library.
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Sample rate and block size go to the plug-in while it is suspended.
    void configure(float sampleRate, VstInt32 blockSize);
    void resume();
    void suspend();

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0) const;
    AEffect& effect() const { return *record; }
    const std::string& name() const { return libraryName; }
    // What the instrument says of itself: name, vendor, version, parameters and programs.
    std::string identity() const;

    float sampleRate() const { return rate; }
    VstInt32 blockSize() const { return block; }

private:
    static VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                            void* ptr, float opt);

    std::string libraryName;
    void* library = nullptr;
    AEffect* record = nullptr;
    bool resumed = false;
    float rate = 44100;
    VstInt32 block = 1024;
};

}  // namespace render
