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
    for (size_t i = 0; i < samplesCount; ++i) {
        const double magnitude = std::fabs(samples[i]);
        peak = std::max(peak, magnitude);
        sumOfSquares += magnitude * magnitude;
        if (magnitude > 1.0)
            ++clipped;
    }
    count += samplesCount;
}

double LevelMeter::peakDb() const { return toDb(peak); }

double LevelMeter::rmsDb() const { return toDb(count ? std::sqrt(sumOfSquares / count) : 0); }

}  // namespace render
