/*
 * Builds three small images in memory as PNG files and serves them through findResource under
 * names matched without regard to case. filled() paints each pixel from a colour function, put()
 * turns its ARGB value into RGBA bytes, and png() encodes the result into a byte vector. The map
 * is built on first use and kept for the process, so the returned pointers and sizes stay valid.
 */
#include "gui/TestImages.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "gui/Resource.h"

namespace {

using Rgba = std::vector<unsigned char>;

void put(Rgba& image, int width, int x, int y, uint32_t argb)
{
    // The buffer holds 4 bytes per pixel, row after row, in the R, G, B, A order the encoder is
    // given.
    unsigned char* p = &image[4 * (static_cast<size_t>(y) * width + x)];
    p[0] = (argb >> 16) & 0xFF;
    p[1] = (argb >> 8) & 0xFF;
    p[2] = argb & 0xFF;
    p[3] = argb >> 24;
}

std::vector<unsigned char> png(const Rgba& image, int width, int height)
{
    std::vector<unsigned char> file;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The encoder may hand the file over in several pieces, so each piece is appended to
            // the vector.
            auto* out = static_cast<std::vector<unsigned char>*>(context);
            auto* bytes = static_cast<unsigned char*>(data);
            out->insert(out->end(), bytes, bytes + size);
        },
        &file, width, height, 4, image.data(), width * 4);
    return file;
}

std::vector<unsigned char> filled(int width, int height, uint32_t (*color)(int x, int y))
{
    Rgba image(4 * static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(image, width, x, y, color(x, y));
    return png(image, width, height);
}

const std::map<std::string, std::vector<unsigned char>>& images()
{
    static const std::map<std::string, std::vector<unsigned char>> made{
        {"STRIP", filled(8, 40, [](int, int y) { return test_images::stripGrey(y / 8); })},
        {"PLATE", filled(20, 10, [](int x, int) { return x < 10 ? test_images::kPlateRed : 0x80FF0000u; })},
        {"BACKDROP", filled(40, 30, [](int, int) { return test_images::kBackdrop; })},
    };
    return made;
}

}  // namespace

ResourceBytes findResource(const char* name)
{
    // The name is upper-cased to match the keys, so "strip" and "Strip" both find "STRIP". A null
    // name becomes an empty key, which no image has.
    std::string key(name ? name : "");
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto found = images().find(key);
    if (found == images().end())
        return {};
    return {found->second.data(), found->second.size()};
}
