// MIDI intake, release, the pedal and voice stealing.
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"

namespace tolvaren {
namespace {

using I = EngineInspector;
using M = EngineFixture::Message;

// The release decay the tests expect at 44100 Hz: exp(−exp(2 + 0.017·note − 2·release)/44100). For
// note 60 at 0.5 the inner value is exp(2.02) ≈ 7.54, giving about 0.99983; for note 128 it is
// exp(3.176) ≈ 23.95, giving about 0.99946.
double releaseDecay(int note, double release = 0.5)
{
    return std::exp(-1.0 / 44100 * std::exp(2.0 + 0.017 * note - 2.0 * release));
}

TEST(EventIntake, FortyNoteEventsPerBlockAreKept)
{
    EngineFixture f;
    f.plugin().setParameter(10, 1.0f);
    std::vector<M> messages;
    for (int i = 0; i < 45; ++i)
        messages.push_back({i, 0x90, static_cast<unsigned char>(30 + i), 100});
    f.send(messages);
    const int32_t* pending = I::pendingEvents(f.plugin());
    // Pending events are triples of frame, note and velocity; the 40th kept note is 30 + 39 = 69,
    // and slot 40 ends the list, so the last five notes are dropped.
    EXPECT_EQ(pending[39 * 3 + 1], 69);
    EXPECT_EQ(pending[40 * 3], kEndOfEvents);
    f.render(64);
    // Forty notes are queued, but with parameter 10 at 1.0 only 32 voices sound.
    EXPECT_EQ(f.plugin().getActiveVoices(), 32);
    // The list is spent: the next block dispatches nothing again.
    EXPECT_EQ(I::pendingEvents(f.plugin())[0], kEndOfEvents);
}

TEST(EventIntake, NotesAreQueuedAndEverythingElseActsAtOnce)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    f.send({{3, 0x91, 60, 100},
            {4, 0x80, 60, 55},
            {5, 0x92, 61, 0},
            {6, 0xB0, 64, 0},
            {7, 0xB0, 66, 127},
            {8, 0xB0, 64, 63},
            {9, 0xE0, 1, 2},
            {10, 0xF0, 1, 2}});
    // The channel is ignored; a note-off becomes velocity 0 whatever its velocity; both pedal
    // moves below 64 queue as note 128 with velocity 0. Controller 66, pitch bend and system
    // messages queue nothing.
    const int32_t expected[] = {3, 60, 100, 4, 60, 0, 5, 61, 0, 6, 128, 0, 8, 128, 0, kEndOfEvents};
    const int32_t* pending = I::pendingEvents(p);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(pending[i], expected[i]) << "slot " << i;
    // Controller 66 set the pedal, but the later controller 64 at 63 cleared it.
    EXPECT_EQ(I::sustainPedal(p), 0);
}

TEST(EventIntake, Controllers)
{
    struct Case {
        unsigned char controller, value;
        double treble, volume;
        int pedal;
    };
    // Volume is 0.00002·v² (100 gives 0.2, 127 gives 0.32258), and treble from controllers 1 and
    // 67 is 0.01·(127 − v)² (0 gives 161.29, 27 gives 100). Pedal values of 64 and up hold at 64.
    // Controller 10 leaves the defaults of 160 and 0.2.
    const Case cases[] = {
        {7, 100, 160, 0.2, 0},      {7, 127, 160, 0.32258, 0}, {1, 0, 161.29, 0.2, 0},
        {1, 127, 0, 0.2, 0},        {67, 27, 100, 0.2, 0},     {64, 64, 160, 0.2, 64},
        {66, 127, 160, 0.2, 64},    {64, 63, 160, 0.2, 0},     {10, 0, 160, 0.2, 0},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.send({{0, 0xB5, c.controller, c.value}});
        EXPECT_NEAR(I::trebleControl(f.plugin()), c.treble, 1e-9) << int(c.controller);
        EXPECT_NEAR(I::channelVolume(f.plugin()), c.volume, 1e-9) << int(c.controller);
        EXPECT_EQ(I::sustainPedal(f.plugin()), c.pedal) << int(c.controller);
    }
}

TEST(EventIntake, AllNotesOffFadesEveryVoiceQuickly)
{
    // Controllers 123 to 127 each clear the pedal, restore treble to 160 and give every voice a
    // fast 0.99 decay, keeping its note.
    for (unsigned char controller = 123; controller != 128; ++controller) {
        EngineFixture f;
        f.send({{0, 0x90, 60, 100}, {0, 0xB0, 64, 127}, {0, 0xB0, 1, 0}});
        f.render(16);
        f.send({{0, 0xB0, controller, 0}});
        EXPECT_EQ(I::voices(f.plugin())[0].envelopeDecay, 0.99);
        EXPECT_EQ(I::voices(f.plugin())[31].envelopeDecay, 0.99);
        EXPECT_EQ(I::voices(f.plugin())[0].note, 60);
        EXPECT_EQ(I::sustainPedal(f.plugin()), 0);
        EXPECT_EQ(I::trebleControl(f.plugin()), 160);
    }
}

TEST(EventIntake, ProgramChangesSelectAtOnceAndIgnoreNumbersAbove98)
{
    EngineFixture f;
    f.send({{0, 0xC0, 4, 0}});
    EXPECT_EQ(f.plugin().getProgram(), 4);
    // 99 on another channel and 127 are both ignored; 98 is the highest accepted.
    f.send({{0, 0xC3, 99, 0}, {0, 0xC0, 127, 0}});
    EXPECT_EQ(f.plugin().getProgram(), 4);
    f.send({{0, 0xC0, 98, 0}});
    EXPECT_EQ(f.plugin().getProgram(), 98);
}

TEST(EventIntake, ProgramChangeSilencesWhatSoundsButPlaysTheNotesQueuedAroundIt)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    f.send({{0, 0x90, 50, 100}});
    f.render(64);
    // Program 1 has no stereo width, so its voices have equal gains; program 0's do not.
    f.send({{10, 0x90, 69, 100}, {0, 0xC0, 1, 0}, {20, 0x90, 72, 100}});
    EXPECT_EQ(p.getProgram(), 1);
    EXPECT_EQ(I::activeVoices(p), 0);
    f.render(64);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(f.left[i], 0.0f) << "the old voice and its echo are gone; sample " << i;
    EXPECT_NE(f.left[10], 0.0f);
    ASSERT_EQ(I::activeVoices(p), 2);
    for (int v = 0; v < 2; ++v) {
        EXPECT_EQ(I::voices(p)[v].note, v == 0 ? 69 : 72);
        EXPECT_EQ(I::voices(p)[v].gainLeft, I::voices(p)[v].gainRight);
    }
}

TEST(NoteOff, ReleaseKeyHeldAndTopKeys)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    // Direct noteOn calls need the engine updated first. Voices fill in order: 0 and 1 for note
    // 60, 2 for note 100, and 3 for note 50.
    p.updateEngine();
    p.noteOn(60, 100);
    p.noteOn(60, 90);
    p.noteOn(100, 100);
    p.noteOn(50, 100);
    Voice* v = I::voices(p);
    const double topDecay = v[2].envelopeDecay;

    // Velocity 0 is a note-off; one release reaches both voices of the note.
    p.noteOn(60, 0);
    EXPECT_NEAR(v[0].envelopeDecay, releaseDecay(60), 1e-15);
    EXPECT_NEAR(v[1].envelopeDecay, releaseDecay(60), 1e-15);
    p.noteOn(100, 0);
    // Note 100 is a top key: a note-off leaves its decay and note untouched.
    EXPECT_EQ(v[2].envelopeDecay, topDecay);
    EXPECT_EQ(v[2].note, 100);
}

TEST(NoteOff, PedalHoldsAndItsReleaseUsesNote128)
{
    EngineFixture f;
    f.send({{0, 0x90, 60, 100}, {0, 0x90, 100, 100}, {0, 0xB0, 64, 127}, {5, 0x80, 60, 0},
            {6, 0x80, 100, 0}});
    f.render(32);
    Voice* v = I::voices(f.plugin());
    // With the pedal down, a note-off moves the voice to the sustain note and gives it a decay
    // between 1 and the note's release.
    EXPECT_EQ(v[0].note, kSustainNote);
    EXPECT_EQ(v[1].note, kSustainNote);
    const double held = v[0].envelopeDecay;
    EXPECT_LT(held, 1.0);
    EXPECT_GT(held, releaseDecay(60));

    // Pedal up: the held voices get the release decay of note 128.
    f.send({{10, 0xB0, 64, 0}});
    f.render(32);
    EXPECT_NEAR(v[0].envelopeDecay, releaseDecay(128), 1e-15);
    EXPECT_NEAR(v[1].envelopeDecay, releaseDecay(128), 1e-15);
}

TEST(NoteOff, PedalPressedAgainInTheSameBlockReleasesNothing)
{
    EngineFixture f;
    f.send({{0, 0x90, 60, 100}, {0, 0xB0, 64, 127}, {1, 0x80, 60, 0}});
    f.render(8);
    // Up then down within one block: the held voice keeps its decay.
    f.send({{2, 0xB0, 64, 0}, {3, 0xB0, 64, 127}});
    const double held = I::voices(f.plugin())[0].envelopeDecay;
    f.render(8);
    EXPECT_EQ(I::voices(f.plugin())[0].envelopeDecay, held);
    EXPECT_EQ(I::voices(f.plugin())[0].note, kSustainNote);
}

TEST(VoiceStealing, QuietestOfTheFirstPolyphonyVoicesGoesLowestIndexOnATie)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    p.setParameter(10, 0.0f);  // 8 voices
    p.updateEngine();
    for (int i = 0; i < 8; ++i)
        p.noteOn(40 + i, 100);
    Voice* v = I::voices(p);
    const double envelopes[] = {0.5, 0.2, 0.9, 0.1, 0.7, 0.1, 0.3, 0.4};
    for (int i = 0; i < 8; ++i)
        v[i].envelope = envelopes[i];

    // The lowest envelope, 0.1, is shared by voices 3 and 5; the lower index, 3, is taken and
    // voice 5 keeps note 45.
    p.noteOn(80, 100);
    EXPECT_EQ(I::activeVoices(p), 8);
    EXPECT_EQ(v[3].note, 80);
    EXPECT_EQ(v[5].note, 45);

}

TEST(VoiceStealing, VoicesAboveALoweredLimitAreNeverStolen)
{
    EngineFixture f;
    Plugin& p = f.plugin();
    p.setParameter(10, 1.0f);
    p.updateEngine();
    for (int i = 0; i < 10; ++i)
        p.noteOn(40 + i, 100);
    // The limit drops to 8 while 10 voices sound: voice 9 is quietest at 0.01 but lies outside the
    // first 8, so voice 5 at 0.5 is taken.
    p.setParameter(10, 0.0f);
    p.updateEngine();
    Voice* v = I::voices(p);
    for (int i = 0; i < 10; ++i)
        v[i].envelope = 1.0;
    v[9].envelope = 0.01;
    v[5].envelope = 0.5;
    p.noteOn(80, 100);
    EXPECT_EQ(I::activeVoices(p), 10);
    EXPECT_EQ(v[5].note, 80);
    EXPECT_EQ(v[9].note, 49);
}

}  // namespace
}  // namespace tolvaren
