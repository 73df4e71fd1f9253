#include "LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {

namespace {

double toDb(double amplitude)
{
    return amplitude > 0 ? 20 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

}  // namespace

void LevelMeter::add(const float* samples, size_t samplesCount)
{
    // Four running sums, so that no addition waits for the one before it; a minute of stereo
    // audio is millions of samples, and one chain of additions would dominate the summary.
    constexpr size_t kLanes = 4;
    double sums[kLanes] = {};
    float loudest = 0;
    uint64_t over = 0;
    size_t i = 0;
    for (; i + kLanes <= samplesCount; i += kLanes) {
        for (size_t k = 0; k < kLanes; ++k) {
            const float magnitude = std::fabs(samples[i + k]);
            // Keeps the peak when the sample is not a number, as std::max does.
            loudest = magnitude > loudest ? magnitude : loudest;
            sums[k] += static_cast<double>(magnitude) * magnitude;
            over += magnitude > 1.0f;
        }
    }
    for (; i < samplesCount; ++i) {
        const float magnitude = std::fabs(samples[i]);
        loudest = magnitude > loudest ? magnitude : loudest;
        sums[0] += static_cast<double>(magnitude) * magnitude;
        over += magnitude > 1.0f;
    }
    peak = std::max(peak, static_cast<double>(loudest));
    sumOfSquares += (sums[0] + sums[1]) + (sums[2] + sums[3]);
    clipped += over;
    count += samplesCount;
}

double LevelMeter::peakDb() const { return toDb(peak); }

double LevelMeter::rmsDb() const { return toDb(count ? std::sqrt(sumOfSquares / count) : 0); }

}  // namespace render
