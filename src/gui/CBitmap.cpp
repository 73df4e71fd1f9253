/*
 * Chooses at construction which resource a bitmap comes from and what size it has, reading headers
 * only. The first pixel asked for runs decode, which converts to premultiplied 0xAARRGGBB, stacks
 * a strip stored in side-by-side pieces, and area-averages to the window's pixel size where that
 * differs.
 */
#include "gui/CBitmap.h"

#include <climits>
#include <cmath>
#include <string>

#include "gui/AreaAverage.h"
#include "gui/StbImage.h"

namespace {

// The resource's size, from its header alone; false for no image.
bool measure(const ResourceBytes& bytes, int& width, int& height)
{
    // stb takes the length as an int, so a larger buffer is treated as no image.
    if (!bytes.data || bytes.size > static_cast<size_t>(INT_MAX))
        return false;
    int channels = 0;
    return stbi_info_from_memory(bytes.data, static_cast<int>(bytes.size), &width, &height, &channels) &&
           width > 0 && height > 0;
}

// Most pixels of an image are opaque or clear, and need no arithmetic.
inline uint32_t premultiplied(const unsigned char* rgba)
{
    const uint32_t alpha = rgba[3];
    if (alpha == 255)
        return 0xFF000000u | uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2];
    if (alpha == 0)
        return 0;
    // Rounds to nearest: channel 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto times = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return alpha << 24 | times(rgba[0]) << 16 | times(rgba[1]) << 8 | times(rgba[2]);
}

}  // namespace

CBitmap::CBitmap(const char* resourceName, float scale) : scale(scale)
{
    if (!resourceName)
        return;
    // Twice the size, in the same units, in the resource of the larger images.
    const ResourceBytes own = findResource(resourceName);
    int ownWidth = 0;
    int ownHeight = 0;
    const bool ownMeasured = measure(own, ownWidth, ownHeight);
    if (scale > 1.0f) {
        resource = findResource((std::string(resourceName) + "_2x").c_str());
        drawnAt = 2;
    }
    // When scale is at most 1, no _2x resource was looked up, so this falls back to the own
    // resource at one pixel per unit.
    if (measure(resource, sourceWidth, sourceHeight)) {
        // Example: own 40×30, _2x 240×20. 240 % 80 == 0 gives across 3, and 20 × 3 == 2 × 30
        // confirms three 80×20 pieces that stack to 80×60.
        const int across = ownMeasured && sourceWidth % (2 * ownWidth) == 0 ? sourceWidth / (2 * ownWidth) : 1;
        if (across > 1 && sourceHeight * across == 2 * ownHeight)
            pieces = across;
    } else {
        resource = own;
        drawnAt = 1;
        if (!ownMeasured)
            return;
        sourceWidth = ownWidth;
        sourceHeight = ownHeight;
    }
    // Back to units: 240 / 3 / 2 = 40 wide and 20 × 3 / 2 = 30 high.
    width = sourceWidth / pieces / drawnAt;
    height = sourceHeight * pieces / drawnAt;
    pixelWidth = static_cast<int>(std::lround(width * scale));
    pixelHeight = static_cast<int>(std::lround(height * scale));
}

void CBitmap::decode() const
{
    int channels = 0;
    int w = 0;
    int h = 0;
    unsigned char* rgba = stbi_load_from_memory(resource.data, static_cast<int>(resource.size), &w, &h,
                                                &channels, 4);
    // Broken or resized data leaves transparent pixels of the promised size, so pixel() reads
    // within bounds and does not decode again.
    if (!rgba || w != sourceWidth || h != sourceHeight) {
        stbi_image_free(rgba);
        pixels.assign(static_cast<size_t>(pixelWidth) * pixelHeight, 0);
        return;
    }
    // Stacked again where the strip was cut into pieces side by side.
    const int stackedWidth = w / pieces;
    const int stackedHeight = h * pieces;
    pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int piece = 0; piece < pieces; ++piece) {
            const unsigned char* p = rgba + 4 * (static_cast<size_t>(y) * w + piece * stackedWidth);
            // Row y of piece p becomes row p × h + y, the pieces one under another.
            uint32_t* out = pixels.data() + static_cast<size_t>(piece * h + y) * stackedWidth;
            for (int x = 0; x < stackedWidth; ++x, p += 4)
                out[x] = premultiplied(p);
        }
    stbi_image_free(rgba);
    // The sizes match only where the resource was drawn at exactly this scale, such as the _2x one
    // at 200 %.
    if (pixelWidth != stackedWidth || pixelHeight != stackedHeight)
        pixels = areaAverage(pixels, stackedWidth, stackedHeight, pixelWidth, pixelHeight);
}
