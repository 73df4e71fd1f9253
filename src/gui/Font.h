// The normal font of every text in the window, rasterised with antialiasing from the TrueType
// file built into the library, at each size the window is drawn at. Glyphs are made once, on
// first use, at quarter-pixel offsets.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

struct stbtt_fontinfo;

class Font {
public:
    // The normal font at 12 pixels to the em, times the window's scale: text at a larger window
    // size is drawn from the outlines at that size, never by scaling pixels.
    static Font& normal(float scale = 1.0f);

    struct Glyph {
        int width = 0;
        int height = 0;
        int left = 0;  // from the pen position to the first column
        int top = 0;   // from the baseline to the first row (negative: above it)
        std::vector<uint8_t> coverage;
    };
    using DrawGlyph = std::function<void(const Glyph& glyph, int x, int y)>;

    // Lays a UTF-8 text out from the pen position (penX, baseline) and hands each visible glyph
    // with its top-left pixel to draw.
    void layout(const char* text, float penX, int baseline, const DrawGlyph& draw);
    // The advance of a whole UTF-8 text in pixels.
    float textWidth(const char* text);
    // Pixels above and below the baseline that the font's letters reach.
    int getAscent() const { return ascent; }
    int getDescent() const { return descent; }

    ~Font();

private:
    Font(const unsigned char* data, float pixelsPerEm);
    const Glyph& glyph(int glyphIndex, int quarter);
    // Walks the glyphs of a text, calling visit(glyphIndex, penOffset); answers the total advance.
    float walk(const char* text, const std::function<void(int, float)>& visit);

    std::unique_ptr<stbtt_fontinfo> info;
    float scale;
    int ascent;
    int descent;
    std::mutex mutex;
    std::map<std::pair<int, int>, Glyph> glyphs;
};
