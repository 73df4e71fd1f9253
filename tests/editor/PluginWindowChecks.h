// What the window tests of the built plug-in check on every platform: the screen against the
// reference picture of the opened window, and what a drag on the Decay knob tells the host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gui/StbImage.h"
#include "support/FakeHost.h"

namespace plugin_window {

constexpr int kWidth = 856;
constexpr int kHeight = 328;
// The Decay knob's centre; a drag up of 40 pixels from it raises the parameter by 0.2.
constexpr int kDecayX = 240;
constexpr int kDecayY = 232;

// How many pixels of the screen, read as 0x00RRGGBB, differ from the reference picture by more
// than rounding; every pixel when the picture cannot be read.
inline int pixelsUnlikeReference(const std::function<uint32_t(int x, int y)>& shownAt)
{
    const std::string golden = std::string(TOLVAREN_GOLDEN_FOLDER) + "/window.png";
    FILE* file = std::fopen(golden.c_str(), "rb");
    if (!file)
        return kWidth * kHeight;
    std::vector<unsigned char> bytes(1 << 20);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    int width = 0, height = 0, channels = 0;
    unsigned char* expected = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                    &width, &height, &channels, 3);
    if (!expected || width != kWidth || height != kHeight) {
        stbi_image_free(expected);
        return kWidth * kHeight;
    }
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t pixel = shownAt(x, y);
            const unsigned char* want = expected + 3 * (y * width + x);
            differing += std::abs(static_cast<int>((pixel >> 16) & 0xFF) - want[0]) > 3 ||
                         std::abs(static_cast<int>((pixel >> 8) & 0xFF) - want[1]) > 3 ||
                         std::abs(static_cast<int>(pixel & 0xFF) - want[2]) > 3;
        }
    stbi_image_free(expected);
    return differing;
}

// After the drag up of 40 pixels on the Decay knob, whose value was before.
inline void expectDecayDragReported(AEffect* effect, const FakeHost& host, float before)
{
    EXPECT_NEAR(effect->getParameter(effect, 2), std::min(1.0f, before + 0.2f), 1e-5f);
    int automated = 0;
    for (const HostRequest& request : host.requests)
        automated += request.opcode == audioMasterAutomate && request.index == 2;
    EXPECT_GE(automated, 1);
    EXPECT_EQ(host.countOf(audioMasterBeginEdit), 1);
    EXPECT_EQ(host.countOf(audioMasterEndEdit), 1);
}

}  // namespace plugin_window
