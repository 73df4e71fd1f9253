// An image decoded from a PNG resource, kept as premultiplied 0xAARRGGBB pixels for drawing.
// A bitmap is made for the scale of the window that draws it: its pixels are window pixels, its
// width and height are in the window's own units. Its pixels are decoded when first needed, so
// an image that is never shown (the splash page, mostly) costs only its header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/CReferenceCounter.h"
#include "gui/Resource.h"

class CBitmap : public CReferenceCounter {
public:
    // Finds the named resource; a missing one, or one that is no image, gives an empty bitmap
    // that draws nothing. Above 100 % the image comes from the resource drawn at twice the size
    // (the name with "_2x"): as it is at 200 %, averaged down over each pixel's area below that.
    // Without such a resource the image at its own size is enlarged. A tall strip at twice the
    // size may be stored cut into pieces laid side by side, which pack far better: it is known
    // by its width, a multiple of twice the strip's own, and stacked again.
    explicit CBitmap(const char* resourceName, float scale = 1.0f);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isLoaded() const { return pixelWidth > 0; }
    float getScale() const { return scale; }
    int getPixelWidth() const { return pixelWidth; }
    int getPixelHeight() const { return pixelHeight; }
    // A pixel at window scale; transparent where the resource turns out to be broken.
    uint32_t pixel(int x, int y) const
    {
        if (pixels.empty())
            decode();
        return pixels[static_cast<size_t>(y) * pixelWidth + x];
    }

private:
    void decode() const;

    float scale;
    ResourceBytes resource;
    // The resource's own size in pixels, its pixels per unit and the pieces it is cut into.
    int sourceWidth = 0;
    int sourceHeight = 0;
    int drawnAt = 1;
    int pieces = 1;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    mutable std::vector<uint32_t> pixels;
};
