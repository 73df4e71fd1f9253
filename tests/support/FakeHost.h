// The host's side of the plug-in interface, for tests: answers what a host answers and
// records every request the plug-in makes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/VstInterface.h"

struct HostRequest {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

class FakeHost {
public:
    FakeHost();
    ~FakeHost();

    // The callback to hand to an entry point; it reaches whichever FakeHost exists.
    static audioMasterCallback callback();

    bool answersVersion = true;
    // Null means a host that does not answer the product-string query.
    const char* productString = "FakeHost";
    std::vector<HostRequest> requests;
    // Runs after each request is recorded, as a host that acts on it at once (even by closing
    // the window or deleting the instance).
    std::function<void(const HostRequest&)> onRequest;

    int countOf(VstInt32 opcode) const;

private:
    static VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                            void* ptr, float opt);
};

// Calls through the record, as a host does.
inline VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}
