// The instrument: one instance's engine, bank and identity on top of the plug-in base.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/KeyGroup.h"
#include "engine/Program.h"
#include "engine/Smoother.h"
#include "engine/Voice.h"
#include "engine/VoiceKernel.h"
#include "engine/waveform/Waveform.h"
#include "host/PluginBase.h"

namespace tolvaren {

class PluginEditor;

// The delay line's room: 128 samples are used at ordinary rates, 256 above 64 kHz.
constexpr int kCombSlots = 256;

class Plugin : public PluginBase {
public:
    // The waveform table is shared and constant; tests hand in a table of their own.
    Plugin(audioMasterCallback audioMaster, const int16_t* waveformTable);

    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 sampleFrames) override;
    VstInt32 processEvents(VstEvents* events) override;

    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    bool canParameterBeAutomated(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;

    void setProgram(VstInt32 index) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;

    bool getEffectName(char* text) override;
    bool getProductString(char* text) override;

    void activate() override;
    void deactivate() override;
    bool programLoaded() override;

    virtual void resetEngine();
    virtual void nextProgram();
    virtual void previousProgram();
    virtual void updateEngine();
    virtual void noteOn(int note, int velocity);
    virtual int getActiveVoices();

    // The window's way to the bank, from its own thread; the names are guarded against the
    // host's thread, which renames and reads them too.
    void readProgramName(int index, char* name);
    void renameProgram(int index, const char* name);
    void copyBank(Program* into);
    void replaceProgram(int index, const Program& program);
    void replaceBank(const Program* bank);

    // Unguarded: for tests and tools that play the instrument on one thread.
    Program* getPrograms() { return programs.get(); }

    // The instance renders with the widest kernel the processor runs; tests and benchmarks pin
    // a narrower one to compare them.
    void setVoiceKernel(const VoiceKernel& kernel) { voiceKernel = &kernel; }
    const VoiceKernel& getVoiceKernel() const { return *voiceKernel; }

private:
    // Tests read and set the engine's inner state through it.
    friend struct EngineInspector;

    template <typename Sample>
    void processBlock(Sample** outputs, VstInt32 sampleFrames);
    template <typename Sample>
    void renderSamples(Sample* left, Sample* right, int from, int to);
    bool mixMayLeaveRange() const;
    template <typename Sample>
    void writeOutput(Sample* left, Sample* right, const double* mixLeft, const double* mixRight,
                     int frames);
    void cullSilentVoices();
    // A program change from inside the audio callback resets at once; any other waits for the
    // audio thread while the host may be processing.
    void selectProgram(VstInt32 index, bool inAudioCallback);
    void pushValuesToEditor();
    void requestReset();
    void performRequestedReset();
    // Everything resetEngine clears except the queued note events.
    void resetAllButPendingEvents();
    Program& currentProgram() { return programs[relaxedLoad(curProgram)]; }
    const Program& currentProgram() const { return programs[relaxedLoad(curProgram)]; }
    void startVoice(int note, int velocity);
    void releaseNote(int note);
    void applyController(int number, int value);
    void appendEvent(int slot, int frame, int note, int velocity);
    // The value the engine works with: clamped to 0..1, the "Empty" value if not a number.
    double engineValue(int index) const;

    const int16_t* waveform;
    // The window's face for the plug-in (the base class owns and deletes it); null without one.
    PluginEditor* pluginEditor = nullptr;
    std::unique_ptr<Program[]> programs;
    // Guards the programs' names (never taken on the audio thread, which does not read them).
    std::mutex namesMutex;

    Voice voices[kMaxVoices];
    const VoiceKernel* voiceKernel;
    VoiceLanes lanes;
    VoiceChunk chunk;
    int32_t pendingEvents[kPendingSlots];
    std::unique_ptr<double[]> combBuffer;
    int combPos;
    int combMask;
    std::optional<Smoother> depthSmoother;
    std::optional<Smoother> volumeSmoother;
    // Set by a thread outside the audio callback; the audio thread resets before its next block.
    std::atomic<bool> resetRequested{false};

    int sustainPedal;
    int activeVoices;
    // The count as the last block or reset left it, for the editor's counter on its own thread.
    int reportedVoices = 0;
    int polyphony;
    int hardnessOffset;
    double trebleControl;
    double channelVolume;
    double inverseSampleRate;
    double fineTune;
    double randomDetune;
    double stretchTune;
    double velocityHardness;
    double velocityTreble;
    double velocitySensitivity;
    double stereoWidth;
    double stereoTrim;
    double stereoDepth;
    double outputVolume;
};

}  // namespace tolvaren
