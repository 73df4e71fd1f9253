// Block rendering: onsets, the delay line, culling, smoothing and the two sample types.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/EngineFixture.h"

namespace tolvaren {
namespace {

using I = EngineInspector;

TEST(Rendering, NoteOnActsAtItsFrame)
{
    EngineFixture f;
    f.send({{10, 0x90, 60, 100}});
    f.render(64);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.left[i], 0.0f) << i;
    EXPECT_NE(f.left[10], 0.0f);
    EXPECT_EQ(f.plugin().getActiveVoices(), 1);
}

TEST(Rendering, EventsOutOfOrderOrBeyondTheBlock)
{
    EngineFixture f;
    f.plugin().setParameter(10, 1.0f);
    f.send({{20, 0x90, 60, 100}, {-5, 0x90, 62, 100}, {64, 0x90, 64, 100}, {500, 0x90, 65, 100}});
    f.render(64);
    // The late ones are never dispatched; the negative one plays at the current position.
    EXPECT_EQ(f.plugin().getActiveVoices(), 2);
    f.render(64);
    EXPECT_EQ(f.plugin().getActiveVoices(), 2);
}

TEST(Rendering, EmptyBlockStillClearsTheEvents)
{
    EngineFixture f;
    f.send({{0, 0x90, 60, 100}});
    f.render(0);
    EXPECT_EQ(f.plugin().getActiveVoices(), 0);
    EXPECT_EQ(I::pendingEvents(f.plugin())[0], kEndOfEvents);
    f.render(8);
    EXPECT_EQ(f.plugin().getActiveVoices(), 0);
}

TEST(Rendering, CentreNoteHasItsDelayedCopyAddedLeftAndSubtractedRight)
{
    for (auto [rate, delay] : {std::pair{44100.0f, 128}, std::pair{96000.0f, 256}}) {
        EngineFixture f(rate);
        f.send({{0, 0x90, 60, 100}});
        f.render(delay);
        // Until the delay line has come round, both channels are the dry voice alone; the
        // first sum comes back in the line's last slot.
        for (int i = 0; i < delay - 1; ++i)
            ASSERT_EQ(f.left[i], f.right[i]) << rate << " sample " << i;
        // That echo is the first sample's mono sum (twice its left) times the depth of 0.25,
        // added to the left channel and taken from the right.
        EXPECT_NE(f.left[0], 0.0f);
        EXPECT_NEAR(f.left[delay - 1] - f.right[delay - 1], f.left[0], 1e-6) << rate;
    }
}

TEST(Rendering, StereoZeroGivesTwoEqualChannels)
{
    EngineFixture f;
    f.plugin().setParameter(11, 0.0f);
    f.send({{0, 0x90, 40, 100}, {0, 0x90, 90, 100}});
    for (int block = 0; block < 8; ++block) {
        f.render(64);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(f.left[i], f.right[i]);
    }
}

TEST(Rendering, SilenceReturnsExactlyOnceTheDelayLineHasDrained)
{
    EngineFixture f;
    f.send({{0, 0x90, 60, 100}});
    f.render(256);
    Voice* v = I::voices(f.plugin());
    v[0].envelope = 0.00029;
    f.render(64);
    EXPECT_EQ(f.plugin().getActiveVoices(), 0);
    // The last sum written comes back 127 samples later; then nothing is left.
    f.render(64);
    f.render(64);
    EXPECT_NE(f.left[62], 0.0f);
    EXPECT_EQ(f.left[63], 0.0f);
    f.render(64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(f.left[i], 0.0f);
        ASSERT_EQ(f.right[i], 0.0f);
    }
}

TEST(Rendering, CullMovesTheLastVoiceIntoTheGap)
{
    EngineFixture f;
    f.plugin().updateEngine();
    for (int note : {50, 60, 70})
        f.plugin().noteOn(note, 100);
    I::voices(f.plugin())[0].envelope = 0.00029;
    f.render(1);
    EXPECT_EQ(f.plugin().getActiveVoices(), 2);
    EXPECT_EQ(I::voices(f.plugin())[0].note, 70);
    EXPECT_EQ(I::voices(f.plugin())[1].note, 60);
}

TEST(Rendering, SmootherCoefficientsAndNoRampAfterAReset)
{
    Smoother s = Smoother::forSampleRate(44100);
    EXPECT_NEAR(s.coefficient, 0.99644444, 5e-9);
    EXPECT_NEAR(s.gain, 0.00355556, 5e-9);

    EngineFixture f;
    f.plugin().setParameter(12, 0.5f);
    f.send({{0, 0x90, 60, 100}});
    f.render(1);
    EXPECT_EQ(I::volumeSmoother(f.plugin()).value, 0.25);
}

TEST(Rendering, ProgramSelectionAndProgramLoadSilenceTheNextBlock)
{
    EngineFixture f;
    f.send({{0, 0x90, 60, 100}, {0, 0x90, 64, 100}});
    f.render(200);
    dispatch(f.record(), effSetProgram, 0, 1);
    f.render(64);
    for (float sample : f.left)
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(f.plugin().getActiveVoices(), 0);

    f.send({{0, 0x90, 60, 100}});
    f.render(64);
    EXPECT_EQ(dispatch(f.record(), effEndSetProgram), 1);
    f.render(64);
    for (float sample : f.left)
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(f.plugin().getActiveVoices(), 0);
}

// The host may select from another thread at any moment of a block, so nothing the renderer
// uses may change until the audio thread resets at the start of its next one.
TEST(Rendering, ProgramSelectionWhileProcessingWaitsForTheNextBlock)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    f.send({{0, 0x90, 60, 100}});
    f.render(64);
    const Voice sounding = I::voices(p)[0];
    f.send({{8, 0x90, 64, 100}});
    dispatch(f.record(), effSetProgram, 0, 1);
    EXPECT_EQ(p.getProgram(), 1);
    EXPECT_EQ(I::activeVoices(p), 1);
    EXPECT_EQ(std::memcmp(&I::voices(p)[0], &sounding, sizeof(Voice)), 0);
    EXPECT_EQ(I::pendingEvents(p)[0], 8);

    // The queued note still plays, with the new program; program 1 has no stereo width.
    f.render(64);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(f.left[i], 0.0f) << i;
    ASSERT_EQ(I::activeVoices(p), 1);
    EXPECT_EQ(I::voices(p)[0].note, 64);
    EXPECT_EQ(I::voices(p)[0].gainLeft, I::voices(p)[0].gainRight);

    // Suspended, nothing renders, so the reset happens at once.
    dispatch(f.record(), effMainsChanged, 0, 0);
    p.updateEngine();
    p.noteOn(60, 100);
    dispatch(f.record(), effSetProgram, 0, 2);
    EXPECT_EQ(I::activeVoices(p), 0);
}

TEST(Rendering, FloatAndDoubleAgree)
{
    EngineFixture single;
    EngineFixture twin;
    for (int block = 0; block < 20; ++block) {
        std::vector<EngineFixture::Message> notes;
        if (block % 4 == 0)
            notes = {{block, 0x90, static_cast<unsigned char>(30 + block * 3), 110},
                     {block + 7, 0x80, static_cast<unsigned char>(18 + block * 3), 0}};
        single.send(notes);
        twin.send(notes);
        single.render(97);
        twin.renderDouble(97);
        for (int i = 0; i < 97; ++i) {
            ASSERT_EQ(single.left[i], static_cast<float>(twin.leftDouble[i]));
            ASSERT_EQ(single.right[i], static_cast<float>(twin.rightDouble[i]));
        }
    }
}

TEST(Rendering, ASumLeavingTheRangeIsDroppedAndTheNextVoicesStartAfresh)
{
    // On a constant table every voice adds a positive amount; voice 1, made enormous, pushes
    // the sum out of range, so only what voice 2 adds reaches the output.
    static const std::vector<int16_t> constant(kWaveformLength, 16384);
    EngineFixture three(44100, 1, constant.data());
    EngineFixture alone(44100, 1, constant.data());
    three.plugin().updateEngine();
    alone.plugin().updateEngine();
    for (int note : {50, 60, 70})
        three.plugin().noteOn(note, 100);
    alone.plugin().noteOn(70, 100);
    I::voices(three.plugin())[1].gainLeft *= 1e4;
    I::voices(three.plugin())[1].gainRight *= 1e4;
    for (int block = 0; block < 4; ++block) {
        three.render(100);
        alone.render(100);
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(three.left[i], alone.left[i]) << block << " " << i;
            ASSERT_EQ(three.right[i], alone.right[i]) << block << " " << i;
        }
    }
}

TEST(Rendering, PitchOfNote69IsA440)
{
    // Tuning and detune aside, root 67 played two semitones up: count zero crossings.
    EngineFixture f(44100, 1);
    f.send({{0, 0x90, 69, 100}});
    int crossings = 0;
    float previous = 0;
    for (int block = 0; block < 100; ++block) {
        f.render(441);
        for (float s : f.left) {
            if (previous <= 0 && s > 0)
                ++crossings;
            previous = s;
        }
    }
    EXPECT_NEAR(crossings, 440, 2);
}

}  // namespace
}  // namespace tolvaren
