#include "LevelMeter.h"

#include <emmintrin.h>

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
    // Four samples a vector with four running sums, so that no addition waits for the one
    // before it: a minute of stereo audio is millions of samples, and one chain of additions
    // would cost more than the rest of the summary.
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 fullScale = _mm_set1_ps(1.0f);
    __m128 loudest = _mm_setzero_ps();
    __m128i over = _mm_setzero_si128();
    __m128d sums01 = _mm_setzero_pd();
    __m128d sums23 = _mm_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= samplesCount; i += 4) {
        const __m128 magnitude = _mm_andnot_ps(signBit, _mm_loadu_ps(samples + i));
        // The first operand wins only when it is larger, so a sample that is not a number
        // leaves the peak as it was, as std::max does.
        loudest = _mm_max_ps(magnitude, loudest);
        over = _mm_sub_epi32(over, _mm_castps_si128(_mm_cmpgt_ps(magnitude, fullScale)));
        const __m128d low = _mm_cvtps_pd(magnitude);
        const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(magnitude, magnitude));
        sums01 = _mm_add_pd(sums01, _mm_mul_pd(low, low));
        sums23 = _mm_add_pd(sums23, _mm_mul_pd(high, high));
    }
    alignas(16) float lanePeaks[4];
    alignas(16) int32_t laneOver[4];
    alignas(16) double laneSums[4];
    _mm_store_ps(lanePeaks, loudest);
    _mm_store_si128(reinterpret_cast<__m128i*>(laneOver), over);
    _mm_store_pd(laneSums, sums01);
    _mm_store_pd(laneSums + 2, sums23);
    float largest = std::max(std::max(lanePeaks[0], lanePeaks[1]), std::max(lanePeaks[2], lanePeaks[3]));
    uint64_t overCount = static_cast<uint64_t>(laneOver[0]) + static_cast<uint64_t>(laneOver[1]) +
                         static_cast<uint64_t>(laneOver[2]) + static_cast<uint64_t>(laneOver[3]);
    for (; i < samplesCount; ++i) {
        const float magnitude = std::fabs(samples[i]);
        largest = magnitude > largest ? magnitude : largest;
        laneSums[0] += static_cast<double>(magnitude) * magnitude;
        overCount += magnitude > 1.0f;
    }
    peak = std::max(peak, static_cast<double>(largest));
    sumOfSquares += (laneSums[0] + laneSums[1]) + (laneSums[2] + laneSums[3]);
    clipped += overCount;
    count += samplesCount;
}

double LevelMeter::peakDb() const { return toDb(peak); }

double LevelMeter::rmsDb() const { return toDb(count ? std::sqrt(sumOfSquares / count) : 0); }

}  // namespace render
