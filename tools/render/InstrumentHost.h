// What the renderer asks of an instrument, whatever its plug-in format: one implementation drives a
// VST 2.4 library through its effect record, the other an LV2 bundle through lilv.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "MidiEvent.h"

namespace render {

class PluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most events one `play` takes. Our instrument queues at most 40 note events per block and
// overwrites the last one beyond that, so the renderer splits a block with more events; both
// formats get the same blocks and so play the same calls.
constexpr int kMaxEventsPerCall = 32;

class InstrumentHost {
public:
    virtual ~InstrumentHost() = default;

    // "VST 2.4" or "LV2".
    virtual const char* format() const = 0;
    // The path it was loaded from.
    virtual const std::string& name() const = 0;
    // What the instrument says of itself: name, vendor, version, parameters and programs.
    virtual std::string identity() const = 0;

    // Sample rate and longest block, before anything else but the identity.
    virtual void configure(float sampleRate, int blockSize) = 0;
    virtual float sampleRate() const = 0;
    virtual int blockSize() const = 0;
    // Starts and stops the audio; programs and parameters are set up before resume.
    virtual void resume() = 0;
    virtual void suspend() = 0;

    virtual int parameterCount() const = 0;
    virtual std::string parameterName(int index) const = 0;
    virtual float parameter(int index) const = 0;
    virtual void setParameter(int index, float value) = 0;

    virtual int programCount() const = 0;
    // Counted from 0.
    virtual int currentProgram() const = 0;
    virtual void selectProgram(int index) = 0;
    virtual std::string currentProgramName() const = 0;
    virtual void renameCurrentProgram(const std::string& name) = 0;
    virtual std::string programName(int index) const = 0;

    // One or two: the channels `play` writes.
    virtual int outputChannels() const = 0;
    // Once, after configure: the buffers of the blocks to come, in double precision or float.
    // Refuses a precision the instrument cannot render in.
    virtual void prepareBlocks(bool doublePrecision) = 0;
    // Delivers the events, each at its frame within the block, renders `frames` (at most the
    // block size) and writes them interleaved into `output`.
    virtual void play(const MidiEvent* events, const int* offsets, int count, int frames,
                      float* output) = 0;
};

// An LV2 bundle (a folder ending in .lv2) or a VST 2.4 library.
std::unique_ptr<InstrumentHost> openInstrument(const std::filesystem::path& plugin);

}  // namespace render
