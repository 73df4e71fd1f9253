// The embedded recordings against the keygroup table: what the renderer relies on when it
// reads two neighbouring samples and wraps inside a loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/KeyGroup.h"
#include "engine/waveform/Waveform.h"

namespace tolvaren {
namespace {

double rms(int first, int last) {
    double sum = 0.0;
    for (int i = first; i <= last; ++i) sum += double(waveform[i]) * waveform[i];
    return std::sqrt(sum / (last - first + 1));
}

TEST(WaveformTable, AdjacentSamplesDifferByLessThanHalfTheRange) {
    // The renderer's interpolation multiplies this difference by a 16-bit fraction in 32 bits.
    for (int i = 0; i + 1 < kWaveformLength; ++i)
        ASSERT_LT(std::abs(waveform[i + 1] - waveform[i]), 32768) << "at index " << i;
}

TEST(WaveformTable, RegionsLieBackToBackAsTheKeygroupsSay) {
    EXPECT_EQ(kKeyGroups.front().start, 0);
    EXPECT_EQ(kKeyGroups[1].start, kKeyGroups[0].end + 3);
    for (int k = 2; k < kNumKeyGroups; ++k) EXPECT_EQ(kKeyGroups[k].start, kKeyGroups[k - 1].end + 2);
    EXPECT_EQ(kKeyGroups.back().end + 6, kWaveformLength);
}

TEST(WaveformTable, UnusedSamplesAreSilent) {
    EXPECT_EQ(waveform[kKeyGroups[0].end + 2], 0);
    for (int i = kKeyGroups.back().end + 2; i < kWaveformLength; ++i) EXPECT_EQ(waveform[i], 0) << i;
}

TEST(WaveformTable, GuardSampleContinuesTheLoopSeam) {
    // With the play position on `end`, interpolation reads the guard as the next sample;
    // after the wrap the same place is read at the loop start.
    for (const KeyGroup& g : kKeyGroups)
        EXPECT_EQ(waveform[g.end + 1], waveform[g.end + 1 - g.loopLength]) << "root " << g.rootKey;
}

TEST(WaveformTable, SeamIsNoLargerStepThanTheLoopMakesItself) {
    for (const KeyGroup& g : kKeyGroups) {
        std::vector<int> steps;
        for (int i = g.end + 1 - g.loopLength; i < g.end; ++i) steps.push_back(std::abs(waveform[i + 1] - waveform[i]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 95 / 100, steps.end());
        const int typical = steps[steps.size() * 95 / 100];
        EXPECT_LE(std::abs(waveform[g.end + 1] - waveform[g.end]), typical) << "root " << g.rootKey;
    }
}

TEST(WaveformTable, EveryRegionStartsQuietlyAndSoundsThroughItsLoop) {
    for (const KeyGroup& g : kKeyGroups) {
        // A note starts here at full envelope: a large first sample would click, and silence
        // before the recording would make every note late.
        EXPECT_LT(std::abs(waveform[g.start]), 64) << "root " << g.rootKey;
        EXPECT_TRUE(waveform[g.start] != 0 || waveform[g.start + 1] != 0) << "root " << g.rootKey;
        const double attack = rms(g.start, g.start + 6615);  // the first 300 ms
        const double loop = rms(g.end + 1 - g.loopLength, g.end);
        // The level leaves room for ten-note chords at full velocity: about -35 dBFS here.
        EXPECT_GT(attack, 300.0) << "root " << g.rootKey;
        // The loop carries the note for as long as the envelope lets it sound: the envelope
        // does the decaying, so the loop stays within 6 dB of the attack.
        EXPECT_GT(loop, attack / 2.0) << "root " << g.rootKey;
    }
}

}  // namespace
}  // namespace tolvaren
