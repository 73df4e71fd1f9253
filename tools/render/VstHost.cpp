/*
 * Loads a VST 2.4 instrument with dlopen and creates it through its exported entry, answering its
 * host callbacks from the stored sample rate and block size. After construction the expected order
 * is configure, then prepareBlocks, then resume. Repeated play calls follow, and suspend comes
 * last. play turns MidiEvents into the reused event list, runs one of the three processing entries
 * into planar buffers, and interleaves at most two channels into the caller's float frames. Text
 * queries use zeroed buffers larger than the interface's lengths.
 */
#include "VstHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace render {

namespace {

using PluginEntry = AEffect* (*)(audioMasterCallback);

// Larger than the published lengths, in case an instrument writes a little more.
constexpr size_t kTextRoom = 256;

void copyText(void* destination, const char* text, size_t capacity)
{
    auto* out = static_cast<char*>(destination);
    // The last byte is set separately because strncpy leaves no terminator when the text fills the
    // room.
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = '\0';
}

}  // namespace

VstHost::VstHost(const std::filesystem::path& file) : libraryName(file.string())
{
    // A bare file name would send dlopen searching the system's library folders.
    const std::string path = file.has_parent_path() ? libraryName : "./" + libraryName;
    // RTLD_NOW makes unresolved symbols fail here rather than mid-render. RTLD_LOCAL keeps the
    // plug-in's symbols out of the global namespace.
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
    // While the entry runs, resvd1 is not yet set, so answer sees no host and reports 0 for rate
    // and block size.
    record = entry(&VstHost::answer);
    if (!record || record->magic != kEffectMagic) {
        dlclose(library);
        throw PluginError(libraryName + " refused to start with this host (its entry returned " +
                          (record ? "no VST 2.4 effect record)" : "nothing)"));
    }
    if (record->numOutputs < 1) {
        // The instance exists by now, so it is closed before the library holding its code is
        // unloaded.
        record->dispatcher(record, effClose, 0, 0, nullptr, 0);
        dlclose(library);
        throw PluginError(libraryName + " has no audio outputs");
    }
    // The field the interface reserves for the host: how our callback finds its settings.
    record->resvd1 = reinterpret_cast<VstIntPtr>(this);
    dispatch(effOpen);
}

VstHost::~VstHost()
{
    // The instance is suspended before effClose because it must not be closed while resumed.
    if (resumed)
        suspend();
    dispatch(effClose);
    dlclose(library);
}

VstIntPtr VstHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                            float opt) const
{
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

void VstHost::configure(float sampleRate, int blockSize)
{
    // The values are stored before dispatching, so a plug-in asking back through answer during
    // these calls gets the new values.
    rate = sampleRate;
    block = blockSize;
    dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(effSetBlockSize, 0, blockSize);
}

void VstHost::resume()
{
    dispatch(effMainsChanged, 0, 1);
    resumed = true;
}

void VstHost::suspend()
{
    dispatch(effMainsChanged, 0, 0);
    resumed = false;
}

VstIntPtr VstHost::answer(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr,
                          float)
{
    // Null while the plug-in is still being created: it can ask only what needs no settings.
    const auto* host = effect ? reinterpret_cast<const VstHost*>(effect->resvd1) : nullptr;
    switch (opcode) {
    case audioMasterVersion:
        return kHostVstVersion;
    case audioMasterGetProductString:
        if (!ptr)
            return 0;
        // The capacity is the published maximum plus one, so the terminator fits.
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
        // The float rate is truncated to an integer, so 44100.0 is returned as 44100.
        return host ? static_cast<VstIntPtr>(host->rate) : 0;
    case audioMasterGetBlockSize:
        return host ? host->block : 0;
    default:
        return 0;
    }
}

std::string VstHost::parameterName(int index) const
{
    // The buffer is zeroed, so a plug-in that writes nothing yields an empty string.
    char text[kTextRoom] = {};
    dispatch(effGetParamName, index, 0, text);
    return text;
}

std::string VstHost::currentProgramName() const
{
    char text[kTextRoom] = {};
    dispatch(effGetProgramName, 0, 0, text);
    return text;
}

void VstHost::renameCurrentProgram(const std::string& name)
{
    char text[kTextRoom] = {};
    // At most kTextRoom - 1 characters are copied, and the zeroed buffer supplies the terminator.
    name.copy(text, kTextRoom - 1);
    dispatch(effSetProgramName, 0, 0, text);
}

std::string VstHost::programName(int index) const
{
    char text[kTextRoom] = {};
    // The plug-in reads the program number from index. The -1 goes in the value argument.
    dispatch(effGetProgramNameIndexed, index, -1, text);
    // The terminator is forced in case the plug-in filled the whole buffer.
    text[kTextRoom - 1] = '\0';
    return text;
}

void VstHost::prepareBlocks(bool inDouble)
{
    doublePrecision = inDouble;
    const AEffect& effect = *record;
    const size_t frames = static_cast<size_t>(block);
    // Buffer count: with no inputs and two outputs at block 1024, there are 2 buffers in 2048
    // samples. The outputs start at 0 and at 1024. A negative input count counts as none.
    const size_t buffers = static_cast<size_t>(std::max(effect.numInputs, 0) + effect.numOutputs);
    // Inputs come first and stay silent: an instrument has nothing to hear.
    if (doublePrecision) {
        if (!(effect.flags & effFlagsCanDoubleReplacing))
            throw PluginError(libraryName + " cannot process in double precision");
        doubleBuffers.assign(buffers * frames, 0.0);
        for (size_t i = 0; i < buffers; ++i)
            (i < buffers - effect.numOutputs ? doubleInputs : doubleOutputs)
                .push_back(&doubleBuffers[i * frames]);
    } else {
        floatBuffers.assign(buffers * frames, 0.0f);
        for (size_t i = 0; i < buffers; ++i)
            (i < buffers - effect.numOutputs ? floatInputs : floatOutputs)
                .push_back(&floatBuffers[i * frames]);
    }
    eventList.reserved = 0;
    // Every event slot points at its own midiEvents entry for good, so play only refills entries
    // and sets numEvents.
    for (int i = 0; i < kMaxEventsPerCall; ++i)
        eventList.events[i] = reinterpret_cast<VstEvent*>(&midiEvents[i]);
}

void VstHost::play(const MidiEvent* events, const int* offsets, int count, int frames,
                   float* output)
{
    // count must not exceed kMaxEventsPerCall. The offsets are frame positions inside this block,
    // and only three MIDI bytes are copied.
    for (int i = 0; i < count; ++i) {
        VstMidiEvent& midi = midiEvents[i];
        std::memset(&midi, 0, sizeof midi);
        midi.type = kVstMidiType;
        midi.byteSize = sizeof midi;
        midi.deltaFrames = offsets[i];
        for (int b = 0; b < 3; ++b)
            midi.midiData[b] = static_cast<char>(events[i].bytes[b]);
    }
    eventList.numEvents = count;
    // Events go to the plug-in before processing, so they take effect in this same block.
    if (count)
        dispatch(effProcessEvents, 0, 0, &eventList);

    AEffect& effect = *record;
    if (doublePrecision) {
        // No flag check is made here, because prepareBlocks already refused double precision for
        // plug-ins that lack it.
        effect.processDoubleReplacing(&effect, doubleInputs.data(), doubleOutputs.data(), frames);
        interleave(doubleOutputs.data(), frames, output);
        return;
    }
    if (effect.flags & effFlagsCanReplacing) {
        effect.processReplacing(&effect, floatInputs.data(), floatOutputs.data(), frames);
    } else {
        // The old entry adds to what is in the buffers.
        for (float* channel : floatOutputs)
            std::fill(channel, channel + frames, 0.0f);
        effect.process(&effect, floatInputs.data(), floatOutputs.data(), frames);
    }
    interleave(floatOutputs.data(), frames, output);
}

template <typename Sample>
void VstHost::interleave(Sample* const* channels, int frames, float* out) const
{
    // outputChannels caps at two, so any further plug-in outputs are computed but never copied.
    // output must hold frames times this many floats.
    const int outputs = outputChannels();
    if (outputs == 2) {
        // The usual stereo pair in one pass, which the compiler turns into vector shuffles.
        const Sample* left = channels[0];
        const Sample* right = channels[1];
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = static_cast<float>(left[i]);
            out[2 * i + 1] = static_cast<float>(right[i]);
        }
        return;
    }
    for (int c = 0; c < outputs; ++c)
        for (int i = 0; i < frames; ++i)
            out[i * outputs + c] = static_cast<float>(channels[c][i]);
}

std::string VstHost::identity() const
{
    char name[kTextRoom] = {};
    char vendor[kTextRoom] = {};
    dispatch(effGetEffectName, 0, 0, name);
    dispatch(effGetVendorString, 0, 0, vendor);
    // An empty effect name falls back to the library name. The result reads like "Name by Vendor,
    // version 3, 12 parameters, 8 programs".
    std::string text = *name ? name : libraryName;
    if (*vendor)
        text += std::string(" by ") + vendor;
    text += ", version " + std::to_string(dispatch(effGetVendorVersion)) + ", " +
            std::to_string(record->numParams) + " parameters, " +
            std::to_string(record->numPrograms) + " programs";
    return text;
}

}  // namespace render
