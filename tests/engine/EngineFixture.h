// A plug-in on a synthetic waveform table, so engine tests do not depend on the recordings.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Plugin.h"
#include "support/FakeHost.h"

namespace tolvaren {

struct EngineInspector {
    static Voice* voices(Plugin& p) { return p.voices; }
    static int& activeVoices(Plugin& p) { return p.activeVoices; }
    static int polyphony(Plugin& p) { return p.polyphony; }
    static int hardnessOffset(Plugin& p) { return p.hardnessOffset; }
    static int sustainPedal(Plugin& p) { return p.sustainPedal; }
    static double trebleControl(Plugin& p) { return p.trebleControl; }
    static double channelVolume(Plugin& p) { return p.channelVolume; }
    static double velocityHardness(Plugin& p) { return p.velocityHardness; }
    static double velocityTreble(Plugin& p) { return p.velocityTreble; }
    static double velocitySensitivity(Plugin& p) { return p.velocitySensitivity; }
    static double fineTune(Plugin& p) { return p.fineTune; }
    static double randomDetune(Plugin& p) { return p.randomDetune; }
    static double stretchTune(Plugin& p) { return p.stretchTune; }
    static double stereoDepth(Plugin& p) { return p.stereoDepth; }
    static double stereoTrim(Plugin& p) { return p.stereoTrim; }
    static double stereoWidth(Plugin& p) { return p.stereoWidth; }
    static double outputVolume(Plugin& p) { return p.outputVolume; }
    static int combMask(Plugin& p) { return p.combMask; }
    static int32_t* pendingEvents(Plugin& p) { return p.pendingEvents; }
    static Smoother& volumeSmoother(Plugin& p) { return *p.volumeSmoother; }
    static Smoother& depthSmoother(Plugin& p) { return *p.depthSmoother; }
    static double* combBuffer(Plugin& p) { return p.combBuffer.get(); }
    static int& combPos(Plugin& p) { return p.combPos; }
    static const int16_t* waveform(Plugin& p) { return p.waveform; }
    static void performRequestedReset(Plugin& p) { p.performRequestedReset(); }
};

// Every region holds a sine at its root key's pitch, at half of full scale.
const std::vector<int16_t>& fixtureWaveform();

// A started instance at the given rate, driven through its record like a host would.
class EngineFixture {
public:
    explicit EngineFixture(float sampleRate = 44100, int program = 0,
                           const int16_t* waveform = fixtureWaveform().data());
    ~EngineFixture();

    Plugin& plugin() { return *instance; }
    AEffect* record() { return instance->getAeffect(); }

    // One block of MIDI messages, each three bytes at a frame.
    struct Message {
        int frame;
        unsigned char status, data1, data2;
    };
    // The host's event list for them; it owns its storage.
    struct EventList {
        std::vector<VstMidiEvent> midi;
        std::vector<char> storage;
        VstEvents* events() { return reinterpret_cast<VstEvents*>(storage.data()); }
    };
    static EventList makeEvents(const std::vector<Message>& messages);
    void send(const std::vector<Message>& messages);
    // Renders a block into left and right (or their double twins).
    std::vector<float> left, right;
    void render(int frames);
    std::vector<double> leftDouble, rightDouble;
    void renderDouble(int frames);

    FakeHost host;

private:
    Plugin* instance;
};

}  // namespace tolvaren
