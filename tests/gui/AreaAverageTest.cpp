// Images made smaller (or larger) by averaging each new pixel over the old pixels' area it covers.
#include <gtest/gtest.h>

#include <vector>

#include "gui/AreaAverage.h"

namespace {

TEST(AreaAverage, EachPixelIsTheAverageOfTheAreaItCovers)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> source;
        int sourceWidth, sourceHeight, width, height;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"four into one, every channel on its own",
         {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}, 2, 2, 1, 1, {0xFF404040u}},
        {"the same size is the same picture", {0x80402010u, 0xFF102030u}, 2, 1, 2, 1,
         {0x80402010u, 0xFF102030u}},
        // Three pixels over four: the middle one takes half of each neighbour.
        {"four into three", {0xFF000000u, 0xFF000000u, 0xFFC0C0C0u, 0xFFC0C0C0u}, 4, 1, 3, 1,
         {0xFF000000u, 0xFF606060u, 0xFFC0C0C0u}},
        {"half clear stays premultiplied", {0xFFFF0000u, 0x00000000u}, 2, 1, 1, 1, {0x80800000u}},
        {"one into two", {0xFF123456u}, 1, 1, 2, 2, {0xFF123456u, 0xFF123456u, 0xFF123456u, 0xFF123456u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(areaAverage(c.source, c.sourceWidth, c.sourceHeight, c.width, c.height), c.expected);
    }
}

TEST(AreaAverage, FramesOfAStripStayApartWhereTheScaleMapsFrameToFrame)
{
    // Two frames of 1 × 8, red over blue, to frames of 1 × 6 (200 % to 150 %).
    std::vector<uint32_t> strip(16, 0xFFFF0000u);
    std::fill(strip.begin() + 8, strip.end(), 0xFF0000FFu);
    const std::vector<uint32_t> made = areaAverage(strip, 1, 16, 1, 12);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(made[static_cast<size_t>(y)], y < 6 ? 0xFFFF0000u : 0xFF0000FFu) << y;
}

}  // namespace
