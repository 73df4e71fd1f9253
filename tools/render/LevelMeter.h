// Peak, RMS and clipping of everything rendered, for the summary.
#pragma once

#include <cstddef>
#include <cstdint>

namespace render {

class LevelMeter {
public:
    void add(const float* samples, size_t count);

    // In dBFS; minus infinity for silence.
    double peakDb() const;
    double rmsDb() const;
    // Samples beyond full scale, which an integer file can only clip.
    uint64_t clippedSamples() const { return clipped; }

private:
    double peak = 0;
    double sumOfSquares = 0;
    uint64_t count = 0;
    uint64_t clipped = 0;
};

}  // namespace render
