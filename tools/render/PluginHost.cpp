/*
 * Loads a VST 2.4 instrument from a shared library and drives it through its effect record for the
 * life of the object. The constructor calls dlopen and looks up the entry. It calls the entry with
 * the static callback `answer` to get the record, and checks it. Only then does it store `this` in
 * the record and send effOpen. Every later request goes through `dispatch`. `configure` keeps the
 * rate and block size so `answer` can report them. `resume` and `suspend` track `resumed`, so the
 * destructor can suspend, then close, then unload, in that order.
 */
#include "PluginHost.h"

#include <dlfcn.h>

#include <cstring>

namespace render {

namespace {

using PluginEntry = AEffect* (*)(audioMasterCallback);

// Copies at most capacity - 1 characters and always ends the copy, so capacity must be at least 1.
// Callers pass the published maximum length plus one for the terminator.
void copyText(void* destination, const char* text, size_t capacity)
{
    auto* out = static_cast<char*>(destination);
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = '\0';
}

}  // namespace

PluginHost::PluginHost(const std::filesystem::path& file) : libraryName(file.string())
{
    // A bare file name would send dlopen searching the system's library folders.
    const std::string path = file.has_parent_path() ? libraryName : "./" + libraryName;
    // RTLD_NOW resolves every symbol at load time, so a library with a missing dependency fails
    // here rather than part way through a render. RTLD_LOCAL keeps its symbols from serving
    // libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        throw PluginError("cannot load the plug-in " + libraryName + ": " +
                          (reason ? reason : "unknown reason"));
    }
    auto entry = reinterpret_cast<PluginEntry>(dlsym(library, "VSTPluginMain"));
    if (!entry)
        entry = reinterpret_cast<PluginEntry>(dlsym(library, "main"));
    if (!entry) {
        dlclose(library);
        throw PluginError(libraryName + " is not a VST 2.4 plug-in: it exports neither "
                                        "VSTPluginMain nor main");
    }
    // The plug-in may call `answer` during this call, before resvd1 holds `this`, which is why
    // `answer` copes with having no host.
    record = entry(&PluginHost::answer);
    if (!record || record->magic != kEffectMagic) {
        dlclose(library);
        throw PluginError(libraryName + " refused to start with this host (its entry returned " +
                          (record ? "no VST 2.4 effect record)" : "nothing)"));
    }
    if (record->numOutputs < 1) {
        // Only here does an instance exist, so it is closed through its own dispatcher before the
        // library is unloaded.
        record->dispatcher(record, effClose, 0, 0, nullptr, 0);
        dlclose(library);
        throw PluginError(libraryName + " has no audio outputs");
    }
    // The field the interface reserves for the host: how our callback finds its settings.
    record->resvd1 = reinterpret_cast<VstIntPtr>(this);
    // Sent after resvd1 is set, so requests the plug-in makes while opening can already reach the
    // rate and block size.
    dispatch(effOpen);
}

PluginHost::~PluginHost()
{
    // The instance must be switched off before effClose.
    if (resumed)
        suspend();
    dispatch(effClose);
    dlclose(library);
}

VstIntPtr PluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) const
{
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

// The values are stored before they are sent, so a plug-in that asks for them while handling these
// calls gets the new ones.
void PluginHost::configure(float sampleRate, VstInt32 blockSize)
{
    rate = sampleRate;
    block = blockSize;
    // The sample rate travels in the float argument and the block size in the integer value.
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
}

void PluginHost::resume()
{
    // Value 1 switches processing on; `suspend` sends 0.
    dispatch(effMainsChanged, 0, 1);
    resumed = true;
}

void PluginHost::suspend()
{
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

VstIntPtr PluginHost::answer(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr,
                             float)
{
    // Null while the plug-in is still being created: it can ask only what needs no settings.
    const auto* host = effect ? reinterpret_cast<const PluginHost*>(effect->resvd1) : nullptr;
    // Any request not listed answers 0.
    switch (opcode) {
    case audioMasterVersion:
        return kHostVstVersion;
    case audioMasterGetProductString:
        if (!ptr)
            return 0;
        copyText(ptr, kHostProduct, kVstMaxProductStrLen + 1);
        return 1;
    case audioMasterGetVendorString:
        if (!ptr)
            return 0;
        copyText(ptr, kHostVendor, kVstMaxVendorStrLen + 1);
        return 1;
    case audioMasterGetVendorVersion:
        return kHostVendorVersion;
    case audioMasterGetSampleRate:
        // Truncated to a whole number, e.g. 44100.0 gives 44100.
        return host ? static_cast<VstIntPtr>(host->rate) : 0;
    case audioMasterGetBlockSize:
        return host ? host->block : 0;
    default:
        return 0;
    }
}

std::string PluginHost::identity() const
{
    // Larger than the published lengths, in case an instrument writes a little more.
    char name[256] = {};
    char vendor[256] = {};
    dispatch(effGetEffectName, 0, 0, name);
    dispatch(effGetVendorString, 0, 0, vendor);
    // An instrument that leaves its name empty is called by its library name.
    std::string text = *name ? name : libraryName;
    if (*vendor)
        text += std::string(" by ") + vendor;
    // E.g. "Lead by Maker, version 1200, 12 parameters, 3 programs".
    text += ", version " + std::to_string(dispatch(effGetVendorVersion)) + ", " +
            std::to_string(record->numParams) + " parameters, " +
            std::to_string(record->numPrograms) + " programs";
    return text;
}

}  // namespace render
