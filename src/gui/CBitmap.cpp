#include "gui/CBitmap.h"

#include "gui/Resource.h"
#include "gui/StbImage.h"

CBitmap::CBitmap(const char* resourceName)
{
    ResourceBytes bytes = findResource(resourceName);
    if (!bytes.data || bytes.size > static_cast<size_t>(INT32_MAX))
        return;
    int channels = 0;
    int w = 0;
    int h = 0;
    unsigned char* rgba = stbi_load_from_memory(bytes.data, static_cast<int>(bytes.size), &w, &h,
                                                &channels, 4);
    if (!rgba)
        return;
    pixels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = rgba + 4 * i;
        uint32_t alpha = p[3];
        auto premultiply = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
        pixels[i] = alpha << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 | premultiply(p[2]);
    }
    stbi_image_free(rgba);
    width = w;
    height = h;
}
