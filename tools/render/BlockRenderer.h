// Plays a sequence through a running plug-in block by block, each event at its exact sample,
// and keeps going after the last event until the sound has died away.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "InstrumentHost.h"
#include "MidiEvent.h"

namespace render {

// The tail ends when the output has stayed below -90 dBFS for this long.
constexpr double kSilenceLevel = 3.1622776601683795e-5;
constexpr double kSilenceSeconds = 0.1;

struct RenderSettings {
    bool doublePrecision = false;
    // How long to keep rendering after the last event at most.
    double tailSeconds = 10;
};

// Receives the output interleaved, one or two channels, as it is rendered.
using FrameSink = std::function<void(const float* samples, int frames)>;
// Told the frame reached so far and the frame of the last event.
using ProgressSink = std::function<void(int64_t frame, int64_t lastEventFrame)>;

class BlockRenderer {
public:
    // The host must already have its sample rate and block size.
    BlockRenderer(InstrumentHost& host, RenderSettings settings);

    int channels() const { return outputChannels; }
    // The most frames that rendering the sequence can give.
    int64_t longestRender(const MidiSequence& sequence) const;
    // Renders with the plug-in resumed; answers the number of frames written to the sink.
    int64_t render(const MidiSequence& sequence, const FrameSink& sink,
                   const ProgressSink& progress = {});

private:
    int64_t tailEndAfter(int64_t lastEventFrame) const;

    InstrumentHost& host;
    RenderSettings settings;
    int outputChannels;
    std::vector<float> interleaved;
    int offsets[kMaxEventsPerCall];
};

}  // namespace render
