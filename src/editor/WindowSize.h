// The sizes the window is drawn at, in percent of its 856 × 328 units.
#pragma once

#include <cmath>
#include <cstdlib>

namespace tolvaren {

inline constexpr int kWindowSizes[] = {100, 125, 150, 175, 200};
inline constexpr int kNumWindowSizes = 5;

// The size nearest to a scale factor (1.5 for 150 %); 100 % for no usable factor.
inline int nearestWindowSize(float factor)
{
    if (!(factor > 0.0f && factor < 100.0f))
        return 100;
    int nearest = kWindowSizes[0];
    for (int size : kWindowSizes)
        if (std::fabs(size - factor * 100) < std::fabs(nearest - factor * 100))
            nearest = size;
    return nearest;
}

inline bool isWindowSize(int percent)
{
    for (int size : kWindowSizes)
        if (size == percent)
            return true;
    return false;
}

}  // namespace tolvaren
