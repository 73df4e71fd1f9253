#include "gui/CBitmap.h"

#include <cmath>
#include <string>

#include "gui/AreaAverage.h"
#include "gui/Resource.h"
#include "gui/StbImage.h"

CBitmap::CBitmap(const char* resourceName, float scale) : scale(scale)
{
    if (!resourceName)
        return;
    // Twice the size, in the same units, in the resource of the larger images.
    int drawnAt = 1;
    if (scale > 1.0f && decode((std::string(resourceName) + "_2x").c_str()))
        drawnAt = 2;
    else if (!decode(resourceName))
        return;
    width = pixelWidth / drawnAt;
    height = pixelHeight / drawnAt;
    const int wantedWidth = static_cast<int>(std::lround(width * scale));
    const int wantedHeight = static_cast<int>(std::lround(height * scale));
    if (wantedWidth != pixelWidth || wantedHeight != pixelHeight) {
        pixels = areaAverage(pixels, pixelWidth, pixelHeight, wantedWidth, wantedHeight);
        pixelWidth = wantedWidth;
        pixelHeight = wantedHeight;
    }
}

bool CBitmap::decode(const char* resourceName)
{
    ResourceBytes bytes = findResource(resourceName);
    if (!bytes.data || bytes.size > static_cast<size_t>(INT32_MAX))
        return false;
    int channels = 0;
    int w = 0;
    int h = 0;
    unsigned char* rgba = stbi_load_from_memory(bytes.data, static_cast<int>(bytes.size), &w, &h,
                                                &channels, 4);
    if (!rgba)
        return false;
    pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = rgba + 4 * i;
        uint32_t alpha = p[3];
        auto premultiply = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
        pixels[i] = alpha << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 | premultiply(p[2]);
    }
    stbi_image_free(rgba);
    pixelWidth = w;
    pixelHeight = h;
    return true;
}
