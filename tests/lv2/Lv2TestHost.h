// A small LV2 host on lilv for the tests: finds the bundle through LV2_PATH, runs one instance
// block by block with MIDI and messages on its control port, and reads its notifications.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include "engine/Program.h"

namespace lv2test {

// One MIDI message at its frame within the block.
struct TimedMidi {
    int frame;
    uint8_t bytes[3];
};

// A notification from the instance, with the fields its message type has.
struct Notification {
    std::string type;
    int program = -1;
    std::string name;
    std::vector<float> values;
    int count = -1;
    // The whole object as the instance wrote it, for a window to receive.
    std::vector<uint64_t> atom;
};

// URIDs for the host, shared by every instance of a test program.
class UriMap {
public:
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }
    static UriMap& shared();

private:
    UriMap();
    std::vector<std::string> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

// The lilv world with the bundle loaded from LV2_PATH, once per test program.
struct World {
    LilvWorld* world;
    const LilvPlugin* plugin;
    static World& shared();
};

class Lv2TestHost {
public:
    explicit Lv2TestHost(double sampleRate);
    ~Lv2TestHost();
    Lv2TestHost(const Lv2TestHost&) = delete;
    Lv2TestHost& operator=(const Lv2TestHost&) = delete;

    // Runs one block: MIDI at its frames, the queued messages at frame 0. Writes left and right.
    void run(int frames, const std::vector<TimedMidi>& midi, float* left, float* right);
    void setControl(int index, float value) { controls[index] = value; }
    float control(int index) const { return controls[index]; }
    float voices() const { return voicesOutput; }

    // Messages to the instance, sent with the next block.
    void select(int program);
    void rename(int program, const std::string& name);
    void store(int program, const std::string& name, const float* values);
    void request();
    // Any message, as a window sends it through the host.
    void send(const LV2_Atom& message);
    // What the instance sent during the blocks run since the last call.
    std::vector<Notification> takeNotifications();

    LilvState* save() const;
    void restore(const LilvState* state);
    // Applies a preset of the bundle as a host does: its port values and any state it holds.
    void applyPreset(const char* uri);

    LilvInstance* lilv() const { return instance; }

private:
    // The frame must outlive the message's forging: the forge keeps its address.
    void beginMessage(const char* type, LV2_Atom_Forge_Frame& object);
    void endMessage(LV2_Atom_Forge_Frame& object);
    void readNotifications();
    static const void* portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type);
    static void setPortValue(const char* symbol, void* self, const void* value, uint32_t size,
                             uint32_t type);

    LilvInstance* instance = nullptr;
    float controls[tolvaren::kNumParams];
    float voicesOutput = 0;
    std::vector<uint64_t> inputBuffer;
    std::vector<uint64_t> notifyBuffer;
    std::vector<uint8_t> messages;
    // Where the message being forged starts in messages.
    size_t messageStart = 0;
    std::vector<Notification> received;
    LV2_Atom_Forge forge;
    // Mapped once: a host does not look them up at every block.
    LV2_URID midiEvent, atomObject, atomChunk;
};

}  // namespace lv2test
