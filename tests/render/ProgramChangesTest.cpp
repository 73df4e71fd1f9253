/*
 * Checks how program changes in a MIDI sequence are found and named, and that leaving them out
 * while rendering keeps the program chosen on the command line. One small sequence serves both
 * tests: two of its four events are program changes, and two are the events between them.
 */
#include <gtest/gtest.h>

#include "ProgramChanges.h"
#include "TolvarenRender.h"

using render::MidiSequence;

namespace {

const MidiSequence kSong = {
    {0.0, {0xC2, 2, 0}},      // "Compressed Piano", on channel 3
    {0.0, {0x90, 60, 100}},
    {1.5, {0x80, 60, 0}},
    {65.0, {0xC0, 120, 0}},   // beyond the 99 programs
};

}  // namespace

TEST(ProgramChanges, NamesEachChangeTheFileMakesWithItsTime)
{
    render::VstHost host(TOLVAREN_PLUGIN);
    const auto changes = render::programChanges(kSong);
    // Only the two program-change events are picked out. The two between them are not.
    ASSERT_EQ(changes.size(), 2u);
    // The time is shown as minutes and seconds, so 65.0 seconds reads "1:05.0" below.
    EXPECT_EQ(render::programChangeText(host, changes[0]), "0:00.0 03 Compressed Piano");
    // The text counts programs from one, so the byte 120 is shown as "program 121".
    EXPECT_EQ(render::programChangeText(host, changes[1]),
              "1:05.0 program 121, which the instrument does not have");
}

TEST(ProgramChanges, IgnoredChangesLeaveTheChosenProgramPlaying)
{
    const auto parsed = render::parseOptions({"--ignore-program-changes", "--program", "1"}, "x.so");
    EXPECT_TRUE(parsed.ignoreProgramChanges);

    render::RenderOptions options;
    options.program = 1;
    options.tailSeconds = 0;
    const MidiSequence kept = render::withoutProgramChanges(kSong);
    ASSERT_EQ(kept.size(), 2u);
    // These are the two events between the changes, the same ones `withoutProgramChanges` is
    // expected to keep.
    const MidiSequence noteOnly(kSong.begin() + 1, kSong.begin() + 3);
    const StereoTake followed = renderTolvaren(kSong, options);
    const StereoTake ignored = renderTolvaren(kept, options);
    const StereoTake chosen = renderTolvaren(noteOnly, options);
    // Ignoring the changes must sound exactly like a file that never had them.
    EXPECT_EQ(ignored.left, chosen.left);
    // Following the changes must sound different, or the previous check would prove nothing.
    EXPECT_NE(followed.left, chosen.left);
}
