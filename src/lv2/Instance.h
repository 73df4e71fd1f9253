// One LV2 instance: the engine as the VST binding plays it, fed from the LV2 ports. MIDI goes in
// as the VST event records, blocks go through the same rendering call, so both formats sound the
// same sample for sample.
#pragma once

#include <cstdint>
#include <memory>

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include "engine/Plugin.h"
#include "lv2/BankSnapshot.h"
#include "lv2/Ports.h"
#include "lv2/Urids.h"

namespace tolvaren::lv2 {

// The most MIDI events one engine call takes; a block with more is rendered in parts.
constexpr int kEventCapacity = 256;

class Instance {
public:
    // Null without the host's URID map, which the instance cannot do without.
    static Instance* create(double sampleRate, const LV2_Feature* const* features);
    ~Instance();

    void connect(uint32_t port, void* data);
    void activate();
    void deactivate();
    void run(uint32_t frames);

    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    Instance(double sampleRate, const LV2_URID_Map& map);

    void applyControls();
    void readInput(uint32_t frames);
    void addMidi(const uint8_t* bytes, uint32_t size, int64_t frame, uint32_t& start);
    void renderUpTo(uint32_t& start, uint32_t end);
    void receive(const LV2_Atom_Object& message);
    void storeProgram(int index, const char* name, uint32_t nameSize, const float* values);
    void announceProgram(int index);
    void beginNotifications();
    void endNotifications();
    bool hasRoom(uint32_t bytes) const;
    bool forgeCurrent();
    bool forgeName(int index);
    bool forgeVoices(int count);

    Urids urids;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame notifyFrame;
    bool notifying = false;
    std::unique_ptr<Plugin> plugin;
    Program* bank;
    BankSnapshot snapshot;

    const float* controls[kNumParams] = {};
    const LV2_Atom_Sequence* input = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    float* voicesOutput = nullptr;
    LV2_Atom_Sequence* notify = nullptr;

    // The control values last applied: a control changes the program only when the host moves
    // it, so a program chosen by MIDI or a message keeps its values.
    float appliedControls[kNumParams];

    VstMidiEvent midiEvents[kEventCapacity];
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kEventCapacity];
    } eventList;

    // What the window still has to hear of; kept until the notify buffer has room for it.
    bool currentChanged = false;
    bool nameChanged[kNumPrograms] = {};
    // Whether any of them is set: most blocks have no name to send, and a pass over every
    // program at each block costs more than the rest of the binding's work.
    bool namesPending = false;
    int announcedVoices = -1;
};

}  // namespace tolvaren::lv2
