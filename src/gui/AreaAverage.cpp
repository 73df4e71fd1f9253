#include "gui/AreaAverage.h"

#include <algorithm>
#include <cmath>

namespace {

// For each new pixel along one axis: the first old pixel it covers and the weights of the old
// pixels it covers, in 256ths that add up to 256.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset;
    std::vector<uint32_t> weights;
};

Taps tapsFor(int sourceSize, int size)
{
    Taps taps;
    const double step = static_cast<double>(sourceSize) / size;
    for (int i = 0; i < size; ++i) {
        const double begin = i * step;
        const double end = std::min<double>(sourceSize, (i + 1) * step);
        const int first = static_cast<int>(std::floor(begin));
        const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(end)) - 1);
        taps.first.push_back(first);
        taps.offset.push_back(static_cast<int>(taps.weights.size()));
        int given = 0;
        size_t largest = taps.weights.size();
        for (int s = first; s <= last; ++s) {
            const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            const auto weight = static_cast<uint32_t>(std::lround(covered / (end - begin) * 256));
            if (largest == taps.weights.size() || weight > taps.weights[largest])
                largest = taps.weights.size();
            taps.weights.push_back(weight);
            given += static_cast<int>(weight);
        }
        // Rounding leaves the sum a little off; the largest share takes the difference.
        taps.weights[largest] = static_cast<uint32_t>(static_cast<int>(taps.weights[largest]) + 256 - given);
        taps.count.push_back(last - first + 1);
    }
    return taps;
}

}  // namespace

std::vector<uint32_t> areaAverage(const std::vector<uint32_t>& source, int sourceWidth,
                                  int sourceHeight, int width, int height)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return {};
    const Taps across = tapsFor(sourceWidth, width);
    const Taps down = tapsFor(sourceHeight, height);

    // Rows first. The four channels ride in one 64-bit word, 16 bits each (blue, red, green,
    // alpha from the bottom): a channel times its weight, summed over weights that add up to
    // 256, stays below 65536.
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
    auto spread = [](uint32_t pixel) {
        const uint64_t wide = pixel;
        return ((wide << 24) | wide) & kLanes;
    };
    std::vector<uint64_t> rows(static_cast<size_t>(width) * sourceHeight);
    for (int y = 0; y < sourceHeight; ++y) {
        const uint32_t* in = source.data() + static_cast<size_t>(y) * sourceWidth;
        uint64_t* out = rows.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const uint32_t* weight = across.weights.data() + across.offset[x];
            const uint32_t* pixel = in + across.first[x];
            uint64_t sum = 0;
            for (int t = 0; t < across.count[x]; ++t)
                sum += spread(pixel[t]) * weight[t];
            out[x] = sum;
        }
    }

    // Then columns, in two words of two 32-bit lanes each, since the weights multiply again.
    constexpr uint64_t kHalf = 0x0000FFFF0000FFFFull;
    std::vector<uint32_t> result(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* weight = down.weights.data() + down.offset[y];
        const uint64_t* first = rows.data() + static_cast<size_t>(down.first[y]) * width;
        uint32_t* out = result.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint64_t low = 0;   // blue and green
            uint64_t high = 0;  // red and alpha
            for (int t = 0; t < down.count[y]; ++t) {
                const uint64_t value = first[static_cast<size_t>(t) * width + x];
                low += (value & kHalf) * weight[t];
                high += ((value >> 16) & kHalf) * weight[t];
            }
            auto channel = [](uint64_t lanes, int shift) {
                return std::min<uint32_t>(255, static_cast<uint32_t>((((lanes >> shift) & 0xFFFFFFFFu) + 32768) >> 16));
            };
            out[x] = channel(low, 0) | channel(low, 32) << 8 | channel(high, 0) << 16 | channel(high, 32) << 24;
        }
    }
    return result;
}
