// Block rendering, and the engine's start and stop around it.
#include <algorithm>
#include <cmath>

#include "engine/Plugin.h"
#include "engine/ScopedFlushDenormals.h"

namespace tolvaren {

namespace {
constexpr double kSampleScale = 0.000030517578125;  // 1 / 32768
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
    // Each voice runs over a chunk with its state in registers; the mix then adds the voices
    // sample by sample in index order, so the result is the same as voice by voice per sample.
    while (from < to) {
        const int frames = std::min(to - from, kRenderChunk);
        const int voiceCount = std::clamp(activeVoices, 0, kMaxVoices);
        int v = 0;
        for (; v + 4 <= voiceCount; v += 4)
            renderVoices<4>(v, frames);
        for (; v < voiceCount; ++v)
            renderVoices<1>(v, frames);
        mixChunk(left + from, right + from, voiceCount, frames);
        from += frames;
    }
}

template <int Count>
void Plugin::renderVoices(int first, int frames)
{
    Voice* voice = &voices[first];
    int32_t phaseFraction[Count], position[Count];
    double envelope[Count], filterState[Count], previousInput[Count], peak[Count];
    for (int k = 0; k < Count; ++k) {
        phaseFraction[k] = voice[k].phaseFraction;
        position[k] = voice[k].position;
        envelope[k] = voice[k].envelope;
        filterState[k] = voice[k].filterState;
        previousInput[k] = voice[k].previousInput;
        peak[k] = 0;
    }
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < Count; ++k) {
            phaseFraction[k] += voice[k].phaseStep;
            position[k] += phaseFraction[k] >> 16;
            phaseFraction[k] &= 0xFFFF;
            if (position[k] > voice[k].end)
                position[k] -= voice[k].loopLength;
            // Only a voice record cleared under us by a reset can stray; keep it in the table.
            if (static_cast<uint32_t>(position[k]) >= kWaveformLength - 1)
                position[k] = 0;

            const int32_t s0 = waveform[position[k]];
            const int32_t s1 = waveform[position[k] + 1];
            const int32_t s = s0 + (((s1 - s0) * phaseFraction[k]) >> 16);
            const double x = s * envelope[k] * kSampleScale;
            envelope[k] *= voice[k].envelopeDecay;

            filterState[k] += voice[k].filterCoefficient * (x + previousInput[k] - filterState[k]);
            previousInput[k] = x;

            voiceRight[first + k][i] = filterState[k] * voice[k].gainRight;
            voiceLeft[first + k][i] = filterState[k] * voice[k].gainLeft;
            peak[k] = std::max(peak[k], std::fabs(filterState[k]));
        }
    }
    for (int k = 0; k < Count; ++k) {
        voice[k].phaseFraction = phaseFraction[k];
        voice[k].position = position[k];
        voice[k].envelope = envelope[k];
        voice[k].filterState = filterState[k];
        voice[k].previousInput = previousInput[k];
        // A filter that went non-finite stays so; its peak must not promise a safe mix.
        voicePeak[first + k] = std::isfinite(filterState[k]) ? peak[k] : HUGE_VAL;
    }
}

bool Plugin::mixMayLeaveRange(int voiceCount) const
{
    // No partial sum can be larger than the sum of the voices' largest contributions; the
    // margin below 2 covers the rounding of the products and sums.
    double boundLeft = 0;
    double boundRight = 0;
    for (int v = 0; v < voiceCount; ++v) {
        boundLeft += voicePeak[v] * std::fabs(voices[v].gainLeft);
        boundRight += voicePeak[v] * std::fabs(voices[v].gainRight);
    }
    return !(boundLeft < 1.99 && boundRight < 1.99);
}

template <typename Sample>
void Plugin::mixChunk(Sample* left, Sample* right, int voiceCount, int frames)
{
    double mixLeft[kRenderChunk] = {};
    double mixRight[kRenderChunk] = {};
    if (mixMayLeaveRange(voiceCount)) {
        for (int i = 0; i < frames; ++i) {
            double l = 0;
            double r = 0;
            for (int v = 0; v < voiceCount; ++v) {
                r += voiceRight[v][i];
                l += voiceLeft[v][i];
                // The only overload protection: a sum that leaves the range starts afresh.
                if (!(l > -2 && l < 2))
                    l = 0;
                if (!(r > -2 && r < 2))
                    r = 0;
            }
            mixLeft[i] = l;
            mixRight[i] = r;
        }
    } else {
        // The same sums in the same order, without the tests that cannot fire.
        for (int v = 0; v < voiceCount; ++v) {
            for (int i = 0; i < frames; ++i) {
                mixRight[i] += voiceRight[v][i];
                mixLeft[i] += voiceLeft[v][i];
            }
        }
    }

    for (int i = 0; i < frames; ++i) {
        const double l = mixLeft[i];
        const double r = mixRight[i];
        combBuffer[combPos] = l + r;
        combPos = (combPos + 1) & combMask;
        const double depth = depthSmoother->update(stereoDepth);
        const double delayed = combBuffer[combPos] * depth;
        const double volume = volumeSmoother->update(outputVolume);
        left[i] = static_cast<Sample>((l + delayed) * volume);
        right[i] = static_cast<Sample>((r - delayed) * volume);
    }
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
