// Our instrument's LV2 bundle hosted through lilv, driven as any LV2 host drives it: the control
// ports for the parameters, MIDI and the instrument's own messages on its control port, its
// notifications for the programs' names and values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include "InstrumentHost.h"
#include "engine/Program.h"

namespace render {

class Lv2Host : public InstrumentHost {
public:
    // Loads the bundle's description; the instance is made by configure, which knows the rate.
    explicit Lv2Host(const std::filesystem::path& bundle);
    ~Lv2Host() override;
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    const char* format() const override { return "LV2"; }
    const std::string& name() const override { return bundleName; }
    std::string identity() const override;

    // Makes and activates the instance: the programs are set up through its messages, which it
    // answers only while it runs.
    void configure(float sampleRate, int blockSize) override;
    float sampleRate() const override { return rate; }
    int blockSize() const override { return block; }
    // Deactivates and activates again, so that rendering starts from the state a VST host's
    // resume after the same setup gives.
    void resume() override;
    void suspend() override;

    int parameterCount() const override { return tolvaren::kNumParams; }
    std::string parameterName(int index) const override;
    float parameter(int index) const override;
    void setParameter(int index, float value) override;

    int programCount() const override { return tolvaren::kNumPrograms; }
    int currentProgram() const override { return current; }
    void selectProgram(int index) override;
    std::string currentProgramName() const override { return names[current]; }
    void renameCurrentProgram(const std::string& name) override;
    std::string programName(int index) const override;

    int outputChannels() const override { return 2; }
    // LV2's audio ports carry 32-bit floats: double precision is refused.
    void prepareBlocks(bool doublePrecision) override;
    void play(const MidiEvent* events, const int* offsets, int count, int frames,
              float* output) override;

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    LV2_URID map(const char* uri);
    std::string pluginText(const char* predicate) const;

    // The control port's sequence, begun for the next block.
    void beginInput();
    // Runs one block of `frames` with what the input holds.
    void run(int frames);
    // A block of no frames for the message just forged, and what the instance answers; the
    // control ports are then brought to the values of a new current program, as a host's
    // generic controls follow it.
    void exchange();
    void beginMessage(LV2_URID type, LV2_Atom_Forge_Frame& object);
    bool readNotifications();

    std::string bundleName;
    std::unique_ptr<LilvWorld, void (*)(LilvWorld*)> world;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;
    float rate = 44100;
    int block = 1024;

    std::vector<std::string> uris;
    LV2_URID_Map uridMap;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequence;
    LV2_URID midiEvent, atomChunk, atomObject, atomInt, atomString, atomVector, atomFloat;
    // Message classes and properties.
    LV2_URID selectMessage, renameMessage, requestMessage, currentMessage, programKey, nameKey,
        valuesKey;

    std::string parameterNames[tolvaren::kNumParams];
    float controls[tolvaren::kNumParams] = {};
    float currentValues[tolvaren::kNumParams] = {};
    std::string names[tolvaren::kNumPrograms];
    int current = 0;
    float voices = 0;
    std::vector<uint64_t> input, notify;
    std::vector<float> left, right;
};

}  // namespace render
