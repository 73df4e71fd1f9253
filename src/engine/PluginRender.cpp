// Block rendering, and the engine's start and stop around it.
#include <algorithm>
#include <cmath>

#include "engine/Plugin.h"
#include "engine/ScopedFlushDenormals.h"

namespace tolvaren {

namespace {
constexpr double kSilence = 0.0003;
}  // namespace

void Plugin::activate()
{
    depthSmoother = Smoother::forSampleRate(sampleRate);
    volumeSmoother = Smoother::forSampleRate(sampleRate);
    setProgram(relaxedLoad(curProgram));
}

void Plugin::deactivate()
{
    resetEngine();
    depthSmoother.reset();
    volumeSmoother.reset();
}

void Plugin::processReplacing(float**, float** outputs, VstInt32 sampleFrames)
{
    processBlock(outputs, sampleFrames);
}

void Plugin::processDoubleReplacing(double**, double** outputs, VstInt32 sampleFrames)
{
    processBlock(outputs, sampleFrames);
}

template <typename Sample>
void Plugin::processBlock(Sample** outputs, VstInt32 sampleFrames)
{
    ScopedFlushDenormals flushDenormals;
    performRequestedReset();
    updateEngine();
    // A host that processes before resuming still gets sound rather than a crash.
    if (!depthSmoother)
        depthSmoother = Smoother::forSampleRate(sampleRate);
    if (!volumeSmoother)
        volumeSmoother = Smoother::forSampleRate(sampleRate);

    if (sampleFrames > 0 && outputs && outputs[0] && outputs[1]) {
        int position = 0;
        int slot = 0;
        for (;;) {
            // Bounded even if the list was rewritten under us by a reset on another thread.
            const int frame = slot <= kMaxPendingEvents * PendingEvent::size
                                  ? pendingEvents[slot + PendingEvent::frame]
                                  : kEndOfEvents;
            const int stop = std::clamp(frame, position, static_cast<int>(sampleFrames));
            renderSamples(outputs[0], outputs[1], position, stop);
            position = stop;
            if (position >= sampleFrames)
                break;
            noteOn(pendingEvents[slot + PendingEvent::note],
                   pendingEvents[slot + PendingEvent::velocity]);
            slot += PendingEvent::size;
        }
    }

    cullSilentVoices();
    pendingEvents[PendingEvent::frame] = kEndOfEvents;
    relaxedStore(reportedVoices, activeVoices);
}

template <typename Sample>
void Plugin::renderSamples(Sample* left, Sample* right, int from, int to)
{
    // The voices run side by side over a chunk; the mix then adds them sample by sample in index
    // order, so the result is the same as voice by voice per sample.
    loadVoiceLanes(voices, std::clamp(activeVoices, 0, kMaxVoices), lanes);
    while (from < to) {
        const int frames = std::min(to - from, kRenderChunk);
        voiceKernel->render(lanes, frames, waveform, chunk);
        double mixLeft[kRenderChunk];
        double mixRight[kRenderChunk];
        (mixMayLeaveRange() ? voiceKernel->mixWithRangeTests : voiceKernel->mix)(
            chunk, voices, lanes.count, frames, mixLeft, mixRight);
        writeOutput(left + from, right + from, mixLeft, mixRight, frames);
        from += frames;
    }
    storeVoiceLanes(lanes, voices);
}

bool Plugin::mixMayLeaveRange() const
{
    // No partial sum can be larger than the sum of the voices' largest contributions; the
    // margin below 2 covers the rounding of the products and sums.
    double boundLeft = 0;
    double boundRight = 0;
    for (int v = 0; v < lanes.count; ++v) {
        // A filter that went non-finite stays so; its peak must not promise a safe mix.
        const double peak = std::isfinite(lanes.filterState[v]) ? chunk.peak[v] : HUGE_VAL;
        boundLeft += peak * std::fabs(voices[v].gainLeft);
        boundRight += peak * std::fabs(voices[v].gainRight);
    }
    return !(boundLeft < 1.99 && boundRight < 1.99);
}

namespace {

// A glide that has arrived: the same value at every sample.
struct Steady {
    double value;
    double operator[](int) const { return value; }
};

template <typename Sample, typename Glide>
void applyDepthAndVolume(Sample* left, Sample* right, const double* mixLeft,
                         const double* mixRight, const double* delayed, const Glide& depth,
                         const Glide& volume, int frames)
{
    for (int i = 0; i < frames; ++i) {
        const double echo = delayed[i] * depth[i];
        left[i] = static_cast<Sample>((mixLeft[i] + echo) * volume[i]);
        right[i] = static_cast<Sample>((mixRight[i] - echo) * volume[i]);
    }
}

}  // namespace

template <typename Sample>
void Plugin::writeOutput(Sample* left, Sample* right, const double* mixLeft,
                         const double* mixRight, int frames)
{
    // The line is longer than a chunk (128 or 256 slots; a reset on another thread may have
    // left 0, which is widened here), so every slot read in this chunk was written before it:
    // all reads can come first, then all writes. The first write goes to combPos itself, which
    // lies beyond the mask after the line has become shorter.
    const int mask = combMask | (kRenderChunk - 1);
    const int position = combPos;
    double delayed[kRenderChunk];
    for (int i = 0; i < frames; ++i)
        delayed[i] = combBuffer[(position + 1 + i) & mask];
    combBuffer[position] = mixLeft[0] + mixRight[0];
    for (int i = 1; i < frames; ++i)
        combBuffer[(position + i) & mask] = mixLeft[i] + mixRight[i];
    combPos = (position + frames) & mask;

    if (depthSmoother->isSteadyAt(stereoDepth) && volumeSmoother->isSteadyAt(outputVolume)) {
        applyDepthAndVolume(left, right, mixLeft, mixRight, delayed, Steady{depthSmoother->value},
                            Steady{volumeSmoother->value}, frames);
        return;
    }
    // The glides depend on nothing but their targets, so they run ahead for the whole chunk.
    double depth[kRenderChunk];
    double volume[kRenderChunk];
    depthSmoother->run(stereoDepth, depth, frames);
    volumeSmoother->run(outputVolume, volume, frames);
    applyDepthAndVolume(left, right, mixLeft, mixRight, delayed, depth, volume, frames);
}

void Plugin::cullSilentVoices()
{
    activeVoices = std::clamp(activeVoices, 0, kMaxVoices);
    for (int i = 0; i < activeVoices; ++i) {
        const Voice& voice = voices[i];
        // A voice that has gone non-finite is as good as silent.
        const bool silent = !(voice.envelope >= kSilence) || !std::isfinite(voice.envelope) ||
                            !std::isfinite(voice.filterState);
        if (silent) {
            --activeVoices;
            voices[i] = voices[activeVoices];
        }
    }
}

}  // namespace tolvaren
