/*
 * Plays the host side of the plug-in interface for tests. The static callback `answer` reaches the
 * one `FakeHost` registered in the file-scope `current`: each constructor replaces it, and each
 * destructor clears it. Each request is recorded before `onRequest` runs and before an answer is
 * chosen. Once no host exists, callbacks return 0 and record nothing.
 */
#include "support/FakeHost.h"

#include <algorithm>
#include <cstring>

namespace {
FakeHost* current = nullptr;
}

FakeHost::FakeHost() { current = this; }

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
        // The request is copied first because the handler may add requests or destroy this host,
        // and either would leave a reference into `requests` dangling.
        const HostRequest request = current->requests.back();
        current->onRequest(request);
    }
    switch (opcode) {
    case audioMasterVersion:
        // Turning `answersVersion` off makes the host answer 0 here.
        return current->answersVersion ? 2400 : 0;
    case audioMasterGetProductString:
        if (!current->productString)
            return 0;
        // The string is copied into the plug-in's buffer, at most `kVstMaxProductStrLen`
        // characters.
        std::strncpy(static_cast<char*>(ptr), current->productString, kVstMaxProductStrLen);
        return 1;
    default:
        return 0;
    }
}
