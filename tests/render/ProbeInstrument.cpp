// A stand-in instrument that shows what a host did: every note-on becomes an impulse of its
// velocity on the left channel at the frame it arrived, and the right channel is 0.5 while
// any note is held. Like a small real instrument it takes at most 32 events per block and
// drops the rest, so lost events show up as missing impulses. It also passes on what the
// host answers: getParameter(n) is the answer to host request n, and the program name and
// parameter name are the host's product and vendor strings.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "host/VstInterface.h"

namespace {

constexpr int kCapacity = 32;

struct NoteEvent {
    int frame;
    int key;
    int velocity;
};

struct Probe {
    AEffect effect;
    audioMasterCallback host;
    NoteEvent pending[kCapacity];
    int pendingCount = 0;
    bool held[128] = {};
};

Probe& probeOf(AEffect* effect) { return *static_cast<Probe*>(effect->object); }

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    Probe& probe = probeOf(effect);
    if (opcode == effClose) {
        delete &probe;
        return 1;
    }
    if (opcode == effGetProgramName)
        return probe.host(effect, audioMasterGetProductString, 0, 0, ptr, 0);
    if (opcode == effGetParamName)
        return probe.host(effect, audioMasterGetVendorString, 0, 0, ptr, 0);
    if (opcode != effProcessEvents)
        return 0;
    const auto* events = static_cast<VstEvents*>(ptr);
    probe.pendingCount = 0;
    for (int i = 0; i < events->numEvents && probe.pendingCount < kCapacity; ++i) {
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
        const int status = static_cast<unsigned char>(midi->midiData[0]) & 0xF0;
        if (status == 0x80 || status == 0x90)
            probe.pending[probe.pendingCount++] = {midi->deltaFrames, midi->midiData[1] & 0x7F,
                                                   status == 0x90 ? midi->midiData[2] & 0x7F : 0};
    }
    return 1;
}

template <typename Sample>
void render(AEffect* effect, Sample** outputs, VstInt32 frames)
{
    Probe& probe = probeOf(effect);
    for (VstInt32 i = 0; i < frames; ++i) {
        outputs[0][i] = 0;
        for (int e = 0; e < probe.pendingCount; ++e) {
            const NoteEvent& event = probe.pending[e];
            if (event.frame != i)
                continue;
            probe.held[event.key] = event.velocity > 0;
            outputs[0][i] += static_cast<Sample>(event.velocity) / 127;
        }
        outputs[1][i] = std::any_of(std::begin(probe.held), std::end(probe.held),
                                    [](bool on) { return on; })
                            ? Sample(0.5)
                            : Sample(0);
    }
    probe.pendingCount = 0;
}

void processFloat(AEffect* effect, float**, float** outputs, VstInt32 frames)
{
    render(effect, outputs, frames);
}

void processDouble(AEffect* effect, double**, double** outputs, VstInt32 frames)
{
    render(effect, outputs, frames);
}

void setParameter(AEffect*, VstInt32, float) {}
float getParameter(AEffect* effect, VstInt32 index)
{
    return static_cast<float>(probeOf(effect).host(effect, index, 0, 0, nullptr, 0));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host(nullptr, audioMasterVersion, 0, 0, nullptr, 0))
        return nullptr;
    auto* probe = new (std::nothrow) Probe;
    if (!probe)
        return nullptr;
    probe->host = host;
    AEffect& effect = probe->effect;
    std::memset(&effect, 0, sizeof effect);
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatcher;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing | effFlagsIsSynth;
    effect.object = probe;
    effect.ioRatio = 1;
    effect.processReplacing = processFloat;
    effect.processDoubleReplacing = processDouble;
    return &effect;
}
