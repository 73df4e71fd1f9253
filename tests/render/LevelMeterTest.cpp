// The summary's levels: peak, RMS and clipped samples, whatever the length of each piece added.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "LevelMeter.h"

namespace {

TEST(LevelMeter, PeakRmsAndClippingOverPiecesOfAnyLength)
{
    // Seven samples in pieces of 5 and 2, so both the four-wide part and the rest count.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> first = {0.5f, -1.5f, nan, 0.25f, 1.0f};
    const std::vector<float> second = {-2.0f, 0.0f};
    render::LevelMeter levels;
    levels.add(first.data(), first.size());
    levels.add(second.data(), second.size());

    // A sample that is not a number neither raises the peak nor counts as clipped; exactly
    // full scale is not clipped.
    EXPECT_DOUBLE_EQ(levels.peakDb(), 20 * std::log10(2.0));
    EXPECT_EQ(levels.clippedSamples(), 2u);

    render::LevelMeter clean;
    clean.add(second.data(), second.size());
    clean.add(first.data(), 2);
    // Squares 4, 0, 0.25, 2.25 over four samples.
    EXPECT_DOUBLE_EQ(clean.rmsDb(), 20 * std::log10(std::sqrt(6.5 / 4)));
}

TEST(LevelMeter, SilenceIsMinusInfinity)
{
    const std::vector<float> silence(9, 0.0f);
    render::LevelMeter levels;
    levels.add(silence.data(), silence.size());
    EXPECT_EQ(levels.peakDb(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(levels.rmsDb(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(levels.clippedSamples(), 0u);
}

}  // namespace
