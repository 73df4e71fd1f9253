// An image decoded from a PNG resource, kept as premultiplied 0xAARRGGBB pixels for drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/CReferenceCounter.h"

class CBitmap : public CReferenceCounter {
public:
    // Loads the named resource; a missing or unreadable one gives an empty bitmap that draws nothing.
    explicit CBitmap(const char* resourceName);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isLoaded() const { return width > 0; }
    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

private:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
