// Images for widget tests, made in memory as PNG files so that bitmaps load through the same
// decoder as the editor's: "Strip" (8 × 40, five frames of 8 × 8, frame i filled with grey 50 i),
// "Plate" (20 × 10, red with a half-transparent right half), "Backdrop" (40 × 30, dark blue).
#pragma once

#include <cstdint>

namespace test_images {

constexpr uint32_t kBackdrop = 0xFF102040u;
constexpr uint32_t kPlateRed = 0xFFFF0000u;

// The grey of strip frame i as an opaque pixel.
inline uint32_t stripGrey(int frame)
{
    uint32_t g = static_cast<uint32_t>(50 * frame);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

}  // namespace test_images
