#include "support/FakeHost.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

FakeHost* current = nullptr;

// The window's settings of a test program live in a folder of its own, never the user's, and
// every host starts without any.
class SettingsFolder {
public:
    SettingsFolder()
    {
        std::random_device entropy;
        path = std::filesystem::temp_directory_path() / ("tolvaren-settings-" + std::to_string(entropy()));
#ifdef _WIN32
        SetEnvironmentVariableW(L"APPDATA", path.wstring().c_str());
#else
        setenv("XDG_CONFIG_HOME", path.c_str(), 1);
#endif
    }
    ~SettingsFolder() { empty(); }
    void empty()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

private:
    std::filesystem::path path;
};

SettingsFolder& settingsFolder()
{
    static SettingsFolder folder;
    return folder;
}

}  // namespace

FakeHost::FakeHost()
{
    forgetWindowSettings();
    current = this;
}

void FakeHost::forgetWindowSettings() { settingsFolder().empty(); }

FakeHost::~FakeHost() { current = nullptr; }

audioMasterCallback FakeHost::callback() { return &FakeHost::answer; }

int FakeHost::countOf(VstInt32 opcode) const
{
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&](const HostRequest& r) { return r.opcode == opcode; }));
}

VstIntPtr FakeHost::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                           void* ptr, float opt)
{
    if (!current)
        return 0;
    current->requests.push_back({effect, opcode, index, value, ptr, opt});
    if (current->onRequest) {
        const HostRequest request = current->requests.back();
        current->onRequest(request);
    }
    switch (opcode) {
    case audioMasterVersion:
        return current->answersVersion ? 2400 : 0;
    case audioMasterGetProductString:
        if (!current->productString)
            return 0;
        std::strncpy(static_cast<char*>(ptr), current->productString, kVstMaxProductStrLen);
        return 1;
    case audioMasterSizeWindow:
        return current->makesRoom ? 1 : 0;
    default:
        return 0;
    }
}
