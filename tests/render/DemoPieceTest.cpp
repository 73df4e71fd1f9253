/*
 * Checks the shape of the built-in demo sequence: events sorted by time and ending between 30 and
 * 60 seconds, with notes across the whole keyboard, a spread of velocities and many pedal presses.
 * Releases count only as note-ons with velocity 0, so a release sent with a note-off status byte
 * would leave sounding above 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DemoPiece.h"

TEST(DemoPiece, SpansTheKeyboardTheDynamicsAndThePedalInUnderAMinute)
{
    const render::MidiSequence piece = render::demoPiece();
    ASSERT_FALSE(piece.empty());
    EXPECT_TRUE(std::is_sorted(piece.begin(), piece.end(),
                               [](const auto& a, const auto& b) { return a.seconds < b.seconds; }));
    EXPECT_GE(piece.back().seconds, 30);
    EXPECT_LE(piece.back().seconds, 60);

    int lowest = 127, highest = 0, softest = 127, loudest = 0, pedalPresses = 0, sounding = 0;
    for (const auto& event : piece) {
        if (event.bytes[0] == 0x90 && event.bytes[2] > 0) {
            lowest = std::min<int>(lowest, event.bytes[1]);
            highest = std::max<int>(highest, event.bytes[1]);
            softest = std::min<int>(softest, event.bytes[2]);
            loudest = std::max<int>(loudest, event.bytes[2]);
            ++sounding;
        } else if (event.bytes[0] == 0x90) {
            --sounding;
        } else if (event.bytes[0] == 0xB0 && event.bytes[1] == 64 && event.bytes[2] >= 64) {
            ++pedalPresses;
        }
    }
    // 21 and 108 are the lowest and highest keys of an 88-key piano in MIDI numbering.
    EXPECT_EQ(lowest, 21);
    EXPECT_EQ(highest, 108);
    EXPECT_LE(softest, 30);
    EXPECT_GE(loudest, 80);
    EXPECT_GT(pedalPresses, 10);
    // Every note is released, and the pedal lifted at the end.
    EXPECT_EQ(sounding, 0);
    EXPECT_EQ(piece.back().bytes, (std::array<uint8_t, 3>{0xB0, 64, 0}));
}
