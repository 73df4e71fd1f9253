// An image decoded from a PNG resource, kept as premultiplied 0xAARRGGBB pixels for drawing.
// A bitmap is made for the scale of the window that draws it: its pixels are window pixels, its
// width and height are in the window's own units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/CReferenceCounter.h"

class CBitmap : public CReferenceCounter {
public:
    // Loads the named resource; a missing or unreadable one gives an empty bitmap that draws
    // nothing. Above 100 % the image comes from the resource drawn at twice the size (the name
    // with "_2x"): as it is at 200 %, averaged down over each pixel's area below that. Without
    // such a resource the image at its own size is enlarged.
    explicit CBitmap(const char* resourceName, float scale = 1.0f);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isLoaded() const { return pixelWidth > 0; }
    float getScale() const { return scale; }
    int getPixelWidth() const { return pixelWidth; }
    int getPixelHeight() const { return pixelHeight; }
    // A pixel at window scale.
    uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * pixelWidth + x]; }

private:
    bool decode(const char* resourceName);

    float scale;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<uint32_t> pixels;
};
