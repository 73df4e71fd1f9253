#include "BlockRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

BlockRenderer::BlockRenderer(const PluginHost& host, RenderSettings settings)
    : host(host), settings(settings), outputChannels(std::min(host.effect().numOutputs, 2))
{
    const AEffect& effect = host.effect();
    const size_t block = static_cast<size_t>(host.blockSize());
    const size_t buffers = static_cast<size_t>(std::max(effect.numInputs, 0) + effect.numOutputs);
    // Inputs come first and stay silent: an instrument has nothing to hear.
    if (settings.doublePrecision) {
        if (!(effect.flags & effFlagsCanDoubleReplacing))
            throw PluginError(host.name() + " cannot process in double precision");
        doubleBuffers.assign(buffers * block, 0.0);
        for (size_t i = 0; i < buffers; ++i)
            (i < buffers - effect.numOutputs ? doubleInputs : doubleOutputs)
                .push_back(&doubleBuffers[i * block]);
    } else {
        floatBuffers.assign(buffers * block, 0.0f);
        for (size_t i = 0; i < buffers; ++i)
            (i < buffers - effect.numOutputs ? floatInputs : floatOutputs)
                .push_back(&floatBuffers[i * block]);
    }
    interleaved.resize(block * outputChannels);
    eventList.reserved = 0;
    for (int i = 0; i < kMaxEventsPerCall; ++i)
        eventList.events[i] = reinterpret_cast<VstEvent*>(&midiEvents[i]);
}

int64_t BlockRenderer::tailEndAfter(int64_t lastEventFrame) const
{
    return lastEventFrame + std::llround(settings.tailSeconds * host.sampleRate());
}

int64_t BlockRenderer::longestRender(const MidiSequence& sequence) const
{
    // The block that delivers the last event may reach past the tail's end.
    const int64_t lastEventFrame =
        sequence.empty() ? 0 : std::llround(sequence.back().seconds * host.sampleRate());
    return std::max(tailEndAfter(lastEventFrame), lastEventFrame + host.blockSize());
}

void BlockRenderer::deliver(const MidiEvent* events, const int64_t* frames, int count,
                            int64_t blockStart)
{
    for (int i = 0; i < count; ++i) {
        VstMidiEvent& midi = midiEvents[i];
        std::memset(&midi, 0, sizeof midi);
        midi.type = kVstMidiType;
        midi.byteSize = sizeof midi;
        midi.deltaFrames = static_cast<VstInt32>(std::max<int64_t>(frames[i] - blockStart, 0));
        for (int b = 0; b < 3; ++b)
            midi.midiData[b] = static_cast<char>(events[i].bytes[b]);
    }
    eventList.numEvents = count;
    if (count)
        host.dispatch(effProcessEvents, 0, 0, &eventList);
}

void BlockRenderer::process(int frames)
{
    AEffect& effect = host.effect();
    if (settings.doublePrecision) {
        effect.processDoubleReplacing(&effect, doubleInputs.data(), doubleOutputs.data(), frames);
        interleave(doubleOutputs.data(), frames);
        return;
    }
    if (effect.flags & effFlagsCanReplacing) {
        effect.processReplacing(&effect, floatInputs.data(), floatOutputs.data(), frames);
    } else {
        // The old entry adds to what is in the buffers.
        for (float* output : floatOutputs)
            std::fill(output, output + frames, 0.0f);
        effect.process(&effect, floatInputs.data(), floatOutputs.data(), frames);
    }
    interleave(floatOutputs.data(), frames);
}

template <typename Sample>
void BlockRenderer::interleave(Sample* const* channels, int frames)
{
    float* out = interleaved.data();
    if (outputChannels == 2) {
        // The usual stereo pair in one pass, which the compiler turns into vector shuffles.
        const Sample* left = channels[0];
        const Sample* right = channels[1];
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = static_cast<float>(left[i]);
            out[2 * i + 1] = static_cast<float>(right[i]);
        }
        return;
    }
    for (int c = 0; c < outputChannels; ++c)
        for (int i = 0; i < frames; ++i)
            out[i * outputChannels + c] = static_cast<float>(channels[c][i]);
}

int64_t BlockRenderer::render(const MidiSequence& sequence, const FrameSink& sink,
                              const ProgressSink& progress)
{
    const double rate = host.sampleRate();
    std::vector<int64_t> frames(sequence.size());
    for (size_t i = 0; i < sequence.size(); ++i)
        frames[i] = std::llround(sequence[i].seconds * rate);
    const int64_t lastEventFrame = frames.empty() ? 0 : frames.back();
    const int64_t tailEnd = tailEndAfter(lastEventFrame);
    const int64_t silenceNeeded = std::llround(kSilenceSeconds * rate);

    const size_t total = sequence.size();
    size_t next = 0;
    int64_t position = 0;
    int64_t quietRun = 0;
    while (next < total || (quietRun < silenceNeeded && position < tailEnd)) {
        int64_t blockEnd = position + host.blockSize();
        if (next == total && tailEnd > position)
            blockEnd = std::min(blockEnd, tailEnd);
        int count = 0;
        while (next + count < total && frames[next + count] < blockEnd && count < kMaxEventsPerCall)
            ++count;
        if (next + count < total && frames[next + count] < blockEnd) {
            // Too many events for one call: end this one where the first left-over event lies,
            // or, if they all share the first frame, one frame later.
            const int64_t split = frames[next + count];
            if (split > position) {
                blockEnd = split;
                while (count > 0 && frames[next + count - 1] >= split)
                    --count;
            } else {
                blockEnd = position + 1;
            }
        }
        deliver(sequence.data() + next, frames.data() + next, count, position);
        next += count;

        const int length = static_cast<int>(blockEnd - position);
        process(length);
        // Silence counts only from the last event on.
        for (int i = static_cast<int>(std::clamp<int64_t>(lastEventFrame - position, 0, length));
             i < length; ++i) {
            bool quiet = true;
            for (int c = 0; c < outputChannels; ++c)
                quiet = quiet && std::fabs(interleaved[i * outputChannels + c]) < kSilenceLevel;
            quietRun = quiet ? quietRun + 1 : 0;
        }
        sink(interleaved.data(), length);
        position = blockEnd;
        if (progress)
            progress(position, lastEventFrame);
    }
    return position;
}

}  // namespace render
