// The library's one entry for LV2 hosts, and the calls of its descriptor.
#include <cstring>
#include <new>

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include "lv2/Instance.h"
#include "lv2/Messages.h"

namespace {

using tolvaren::lv2::Instance;

// The handle is the pointer that instantiate returned, so a static cast gets the instance back.
Instance* instanceOf(LV2_Handle handle) { return static_cast<Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features)
{
    // No exception may unwind into a host that knows nothing of C++.
    try {
        return Instance::create(sampleRate, features);
    } catch (...) {
        // A missing URID map gives null from create, and any exception from allocation or
        // construction gives null here. Either way the host sees a failed instantiation.
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    instanceOf(handle)->connect(port, data);
}

void activate(LV2_Handle handle) { instanceOf(handle)->activate(); }

void run(LV2_Handle handle, uint32_t frames) { instanceOf(handle)->run(frames); }

void deactivate(LV2_Handle handle) { instanceOf(handle)->deactivate(); }

// Deletes what create allocated with new; the destructor closes the engine before the engine
// itself is freed.
void cleanup(LV2_Handle handle) { delete instanceOf(handle); }

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*)
{
    try {
        // save and restore allocate through new and std::vector, which may throw; an exception
        // becomes a generic state error instead of crossing into C code.
        return instanceOf(handle)->save(store, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*)
{
    try {
        return instanceOf(handle)->restore(retrieve, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const void* extensionData(const char* uri)
{
    static const LV2_State_Interface state = {save, restore};
    // Only the state interface is offered; any other URI gets null, which tells the host the
    // extension is not supported.
    return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

const LV2_Descriptor descriptor = {
    TOLVAREN_LV2_URI, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    // The library describes a single plugin, so only index 0 answers; hosts ask for increasing
    // indices until they get null.
    return index == 0 ? &descriptor : nullptr;
}
