/*
 * Drives the render tool's BlockRenderer through a VstHost that loads the probe instrument named
 * by PROBE_INSTRUMENT, and checks VstHost's own error messages and host answers. renderProbe sets
 * rate and block size, resumes the host, and renders a MidiSequence of timed three-byte MIDI
 * messages through a callback that receives interleaved stereo floats, then suspends the host. The
 * tests read the probe's left channel as a marker: it is non-zero on each frame where note-ons
 * reached the probe, which is how event timing, event splitting and tail length are measured.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "BlockRenderer.h"
#include "VstHost.h"

using render::BlockRenderer;
using render::MidiSequence;
using render::PluginError;
using render::VstHost;

namespace {

constexpr double kRate = 44100;

struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

// Each onset frame becomes a velocity-127 note-on at frames / kRate seconds, with keys cycling
// through 0 to 127. With release set, a note-off follows 10 frames later. stable_sort keeps events
// at the same time in the order they were added.
MidiSequence notesAt(const std::vector<int64_t>& frames, bool release)
{
    MidiSequence sequence;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto key = static_cast<uint8_t>(i % 128);
        sequence.push_back({frames[i] / kRate, {0x90, key, 127}});
        if (release)
            sequence.push_back({(frames[i] + 10) / kRate, {0x80, key, 0}});
    }
    std::stable_sort(sequence.begin(), sequence.end(),
                     [](const auto& a, const auto& b) { return a.seconds < b.seconds; });
    return sequence;
}

Rendered renderProbe(const MidiSequence& sequence, int block, bool doublePrecision = false,
                     double tailSeconds = 10)
{
    VstHost host(PROBE_INSTRUMENT);
    host.configure(static_cast<float>(kRate), block);
    // The second argument holds the double-precision switch and the tail limit in seconds.
    BlockRenderer renderer(host, {doublePrecision, tailSeconds});
    Rendered out;
    host.resume();
    const int64_t frames = renderer.render(sequence, [&](const float* samples, int count) {
        for (int i = 0; i < count; ++i) {
            out.left.push_back(samples[2 * i]);
            out.right.push_back(samples[2 * i + 1]);
        }
    });
    host.suspend();
    // The frame count that render returns must match what the callback delivered.
    EXPECT_EQ(frames, static_cast<int64_t>(out.left.size()));
    // What the output file's format is chosen by.
    EXPECT_LE(frames, renderer.longestRender(sequence));
    return out;
}

std::vector<int64_t> impulses(const Rendered& rendered)
{
    std::vector<int64_t> frames;
    // Frames whose left sample is non-zero, in order; a value above 1 still counts once.
    for (size_t i = 0; i < rendered.left.size(); ++i)
        if (rendered.left[i] != 0)
            frames.push_back(static_cast<int64_t>(i));
    return frames;
}

}  // namespace

TEST(BlockRenderer, DeliversEveryEventAtItsExactFrameWhateverTheBlockSize)
{
    // 63, 64 and 65 straddle a 64-frame block edge, 1000 starts a block of 1000, and a block of 1
    // puts every event at a block start; every size must yield the same frames.
    const std::vector<int64_t> onsets = {0, 1, 63, 64, 65, 200, 1000, 1023, 5000};
    for (int block : {1, 64, 256, 1000, 4096}) {
        const Rendered rendered = renderProbe(notesAt(onsets, true), block);
        EXPECT_EQ(impulses(rendered), onsets) << "block " << block;
    }
}

TEST(BlockRenderer, SplitsCrowdedBlocksSoNoEventIsLost)
{
    // A hundred notes on consecutive frames, then forty on one frame: more than one call of
    // the probe holds.
    std::vector<int64_t> onsets(100);
    std::iota(onsets.begin(), onsets.end(), 0);
    onsets.insert(onsets.end(), 40, 150);
    // Notes are never released, and the 0.01 s tail limit keeps the render short.
    const Rendered rendered = renderProbe(notesAt(onsets, false), 256, false, 0.01);
    // Each of the first hundred frames had one note-on, so each left sample is exactly 1.
    for (int64_t frame = 0; frame < 100; ++frame)
        EXPECT_FLOAT_EQ(rendered.left[frame], 1.0f) << frame;
    // Thirty-two fit the call on their frame; the rest follow one frame later.
    EXPECT_FLOAT_EQ(rendered.left[150], 32.0f);
    EXPECT_FLOAT_EQ(rendered.left[151], 8.0f);
}

TEST(BlockRenderer, TailLastsUntilSilenceOrTheLimit)
{
    // kSilenceSeconds converted to frames at kRate, so the bounds below follow the rate.
    const int64_t silence = static_cast<int64_t>(render::kSilenceSeconds * kRate);
    // Released at frame 4410: rendering stops within a block after 100 ms of silence.
    const MidiSequence released = {{0, {0x90, 60, 100}}, {0.1, {0x80, 60, 0}}};
    const Rendered quiet = renderProbe(released, 256);
    EXPECT_GE(quiet.left.size(), static_cast<size_t>(4410 + silence));
    EXPECT_LT(quiet.left.size(), static_cast<size_t>(4410 + silence + 256));

    // Held: the sound never dies, so the tail limit ends it exactly.
    const MidiSequence held = {{0, {0x90, 60, 100}}, {0.1, {0xB0, 7, 100}}};
    const Rendered loud = renderProbe(held, 256, false, 1.0);
    EXPECT_EQ(loud.left.size(), static_cast<size_t>(4410 + 44100));
    // A non-zero last sample shows the limit cut the render while sound continued.
    EXPECT_EQ(loud.right.back(), 0.5f);

    // Without events, only the silence that proves the end.
    EXPECT_LT(renderProbe({}, 256).left.size(), static_cast<size_t>(silence + 256));
}

TEST(BlockRenderer, DoublePrecisionRendersTheSame)
{
    const MidiSequence sequence = notesAt({3, 700, 701, 2000}, true);
    const Rendered single = renderProbe(sequence, 128, false);
    const Rendered twice = renderProbe(sequence, 128, true);
    // Exact equality, not a tolerance: both precisions must produce identical floats.
    EXPECT_EQ(single.left, twice.left);
    EXPECT_EQ(single.right, twice.right);
}

TEST(VstHost, ExplainsWhyAPluginCannotBeUsed)
{
    struct Case {
        const char* library;
        const char* explanation;
    };
    // NOT_A_PLUGIN names a library that loads but has no entry point, while the missing file
    // already fails at loading; each message must say which.
    for (const Case& c : {Case{"no-such-folder/Missing.so", "cannot load the plug-in no-such-folder/Missing.so"},
                          Case{NOT_A_PLUGIN, "exports neither VSTPluginMain nor main"}}) {
        try {
            VstHost host(c.library);
            ADD_FAILURE() << c.library << ": loaded";
        } catch (const PluginError& error) {
            EXPECT_NE(std::string(error.what()).find(c.explanation), std::string::npos) << error.what();
        }
    }
}

TEST(VstHost, AnswersThePluginsRequests)
{
    VstHost host(PROBE_INSTRUMENT);
    host.configure(48000, 128);
    AEffect& effect = host.effect();
    // Each request is passed as the index to the probe's getParameter, and the returned value is
    // compared with what the host should answer to it.
    const auto answer = [&](VstInt32 request) { return effect.getParameter(&effect, request); };
    EXPECT_EQ(answer(audioMasterVersion), 2400);
    EXPECT_EQ(answer(audioMasterGetVendorVersion), 1200);
    EXPECT_EQ(answer(audioMasterGetSampleRate), 48000);
    EXPECT_EQ(answer(audioMasterGetBlockSize), 128);
    // Requests the host does not answer, including the out-of-range -1 and 999, must give 0.
    const VstInt32 unanswered[] = {audioMasterAutomate, audioMasterIdle,          audioMasterGetTime,
                                   audioMasterCanDo,    audioMasterUpdateDisplay, -1, 999};
    for (VstInt32 request : unanswered)
        EXPECT_EQ(answer(request), 0) << request;

    char text[65] = {};
    EXPECT_EQ(host.dispatch(effGetProgramName, 0, 0, text), 1);
    EXPECT_STREQ(text, "tolvaren-render");
    EXPECT_EQ(host.dispatch(effGetParamName, 0, 0, text), 1);
    EXPECT_STREQ(text, "Quillon Software");
}
