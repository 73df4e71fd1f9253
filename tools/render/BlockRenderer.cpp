/*
 * Drives the plug-in block by block. Event times become frames by rounding seconds times the
 * sample rate. Each call to `host.play` carries the events that fall before the block's end, with
 * their offsets inside the block, up to `kMaxEventsPerCall` of them. Once the last event is sent,
 * rendering goes on until the output has been quiet for `kSilenceSeconds` or the tail runs out.
 * Each block goes to the sink, and the progress sink is then told the frame reached.
 */
#include "BlockRenderer.h"

#include <algorithm>
#include <cmath>

namespace render {

BlockRenderer::BlockRenderer(InstrumentHost& host, RenderSettings settings)
    : host(host), settings(settings), outputChannels(host.outputChannels())
{
    // Blocks must be prepared before the buffer is sized, because `outputChannels` and `blockSize`
    // decide its length.
    host.prepareBlocks(settings.doublePrecision);
    interleaved.resize(static_cast<size_t>(host.blockSize()) * outputChannels);
}

int64_t BlockRenderer::tailEndAfter(int64_t lastEventFrame) const
{
    // At 44100 Hz a 10-second tail ends 441000 frames after the last event.
    return lastEventFrame + std::llround(settings.tailSeconds * host.sampleRate());
}

int64_t BlockRenderer::longestRender(const MidiSequence& sequence) const
{
    // The block that delivers the last event may reach past the tail's end.
    const int64_t lastEventFrame =
        sequence.empty() ? 0 : std::llround(sequence.back().seconds * host.sampleRate());
    // While events remain, a block is not trimmed to the tail's end, so the render can run up to
    // one block past the last event even with no tail.
    return std::max(tailEndAfter(lastEventFrame), lastEventFrame + host.blockSize());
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
    // The loop keeps going while events remain; after that, it stops at whichever comes first,
    // enough silence or the tail's end.
    while (next < total || (quietRun < silenceNeeded && position < tailEnd)) {
        int64_t blockEnd = position + host.blockSize();
        // The block is cut at the tail's end only once every event has been sent.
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
                // If every left-over event sits on the current frame, a one-frame block moves the
                // position on. The next block then sends those events at offset 0.
                blockEnd = position + 1;
            }
        }
        for (int i = 0; i < count; ++i)
            offsets[i] = static_cast<int>(std::max<int64_t>(frames[next + i] - position, 0));
        const int length = static_cast<int>(blockEnd - position);
        host.play(sequence.data() + next, offsets, count, length, interleaved.data());
        next += count;

        // Silence counts only from the last event on.
        for (int i = static_cast<int>(std::clamp<int64_t>(lastEventFrame - position, 0, length));
             i < length; ++i) {
            bool quiet = true;
            for (int c = 0; c < outputChannels; ++c)
                quiet = quiet && std::fabs(interleaved[i * outputChannels + c]) < kSilenceLevel;
            // Any loud frame on any channel starts the quiet run over from zero.
            quietRun = quiet ? quietRun + 1 : 0;
        }
        sink(interleaved.data(), length);
        position = blockEnd;
        if (progress)
            progress(position, lastEventFrame);
    }
    // The result is the total number of frames handed to the sink.
    return position;
}

}  // namespace render
