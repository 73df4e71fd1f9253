// One VST 2.4 instrument loaded from its library and driven only through its effect record,
// in the order the interface prescribes.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "InstrumentHost.h"
#include "host/VstInterface.h"

namespace render {

inline constexpr char kHostProduct[] = "tolvaren-render";
inline constexpr char kHostVendor[] = "Quillon Software";
constexpr VstInt32 kHostVendorVersion = 1200;
constexpr VstInt32 kHostVstVersion = 2400;

class VstHost : public InstrumentHost {
public:
    // Loads the library, creates the instance through its entry and opens it.
    explicit VstHost(const std::filesystem::path& library);
    // Suspends the instance if it is running, closes it and unloads the library.
    ~VstHost() override;
    VstHost(const VstHost&) = delete;
    VstHost& operator=(const VstHost&) = delete;

    const char* format() const override { return "VST 2.4"; }
    const std::string& name() const override { return libraryName; }
    std::string identity() const override;

    // Sample rate and block size go to the plug-in while it is suspended.
    void configure(float sampleRate, int blockSize) override;
    float sampleRate() const override { return rate; }
    int blockSize() const override { return block; }
    void resume() override;
    void suspend() override;

    int parameterCount() const override { return record->numParams; }
    std::string parameterName(int index) const override;
    float parameter(int index) const override { return record->getParameter(record, index); }
    void setParameter(int index, float value) override { record->setParameter(record, index, value); }

    int programCount() const override { return record->numPrograms; }
    int currentProgram() const override { return static_cast<int>(dispatch(effGetProgram)); }
    void selectProgram(int index) override { dispatch(effSetProgram, 0, index); }
    std::string currentProgramName() const override;
    void renameCurrentProgram(const std::string& name) override;
    std::string programName(int index) const override;

    int outputChannels() const override { return std::min(record->numOutputs, 2); }
    void prepareBlocks(bool doublePrecision) override;
    void play(const MidiEvent* events, const int* offsets, int count, int frames,
              float* output) override;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0) const;
    AEffect& effect() const { return *record; }

private:
    static VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                            void* ptr, float opt);
    // Copies the plug-in's channel buffers into the interleaved frames the renderer takes.
    template <typename Sample>
    void interleave(Sample* const* channels, int frames, float* output) const;

    std::string libraryName;
    void* library = nullptr;
    AEffect* record = nullptr;
    bool resumed = false;
    float rate = 44100;
    VstInt32 block = 1024;

    bool doublePrecision = false;
    std::vector<float> floatBuffers;
    std::vector<double> doubleBuffers;
    std::vector<float*> floatInputs, floatOutputs;
    std::vector<double*> doubleInputs, doubleOutputs;
    VstMidiEvent midiEvents[kMaxEventsPerCall];
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kMaxEventsPerCall];
    } eventList;
};

}  // namespace render
