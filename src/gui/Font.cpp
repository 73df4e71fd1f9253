/*
 * Rasterises the built-in font with stb_truetype. normal hands out one Font for each window scale.
 * walk turns UTF-8 into glyph indices with kerned pen offsets, and layout and textWidth build on
 * it under the font's mutex, because the glyph cache is shared. Each glyph bitmap is made on first
 * request for its index and quarter-pixel offset, and kept while the font lives.
 */
#include "gui/Font.h"

#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

// The font file, built in by NormalFont.S.
extern "C" const unsigned char tolvaren_normal_font[];

namespace {

// One code point from UTF-8; a malformed byte stands for itself, so no text can stop the walk.
int nextCodePoint(const unsigned char*& text)
{
    int codePoint = *text++;
    // Counts continuation bytes from the lead byte; ASCII and bytes from 0x80 to 0xBF come back as
    // they are.
    int following = codePoint >= 0xF0 ? 3 : codePoint >= 0xE0 ? 2 : codePoint >= 0xC0 ? 1 : 0;
    if (!following)
        return codePoint;
    // For C3 A9, the lead byte gives 0x03 and the next byte adds 0x29, making 0xE9.
    int value = codePoint & (0x3F >> following);
    const unsigned char* start = text;
    for (int i = 0; i < following; ++i) {
        // A zero terminator fails this test too, so reading never passes the string's end.
        if ((text[i] & 0xC0) != 0x80)
            return codePoint;
        value = (value << 6) | (text[i] & 0x3F);
    }
    text = start + following;
    return value;
}

}  // namespace

Font& Font::normal(float scale)
{
    // Windows come in a handful of sizes; each size's font lives as long as the library.
    static std::mutex lock;
    static std::map<float, std::unique_ptr<Font>> sizes;
    std::lock_guard<std::mutex> guard(lock);
    // A scale of 2.0 asks for a 24-pixel font; a scale seen for the first time gets its entry
    // here, and the map keeps it for later calls.
    std::unique_ptr<Font>& font = sizes[scale];
    if (!font)
        font.reset(new Font(tolvaren_normal_font, 12.0f * scale));
    return *font;
}

Font::Font(const unsigned char* data, float pixelsPerEm) : info(new stbtt_fontinfo)
{
    stbtt_InitFont(info.get(), data, stbtt_GetFontOffsetForIndex(data, 0));
    scale = stbtt_ScaleForMappingEmToPixels(info.get(), pixelsPerEm);
    int fontAscent = 0;
    int fontDescent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(info.get(), &fontAscent, &fontDescent, &lineGap);
    ascent = static_cast<int>(std::ceil(fontAscent * scale));
    // stb gives descent as a negative number, so it is flipped to a positive pixel count; both
    // values are rounded up.
    descent = static_cast<int>(std::ceil(-fontDescent * scale));
}

Font::~Font() = default;

const Font::Glyph& Font::glyph(int glyphIndex, int quarter)
{
    auto found = glyphs.find({glyphIndex, quarter});
    if (found != glyphs.end())
        return found->second;
    // A reference into a std::map stays valid when other glyphs are added later.
    Glyph& made = glyphs[{glyphIndex, quarter}];
    // Quarters 0 to 3 shift the outline right by 0, 0.25, 0.5 or 0.75 pixels.
    float shift = quarter * 0.25f;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(info.get(), glyphIndex, scale, scale, shift, 0, &x0, &y0, &x1,
                                    &y1);
    made.width = x1 - x0;
    made.height = y1 - y0;
    made.left = x0;
    made.top = y0;
    if (made.width > 0 && made.height > 0) {
        made.coverage.resize(static_cast<size_t>(made.width) * made.height);
        stbtt_MakeGlyphBitmapSubpixel(info.get(), made.coverage.data(), made.width, made.height,
                                      made.width, scale, scale, shift, 0, glyphIndex);
    } else {
        // Empty glyphs such as a space keep width 0, so layout skips them.
        made.width = 0;
    }
    return made;
}

float Font::walk(const char* text, const std::function<void(int, float)>& visit)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    float pen = 0;
    int previous = 0;
    while (*bytes) {
        int index = stbtt_FindGlyphIndex(info.get(), nextCodePoint(bytes));
        // No kerning is added before the first glyph.
        if (previous)
            pen += scale * stbtt_GetGlyphKernAdvance(info.get(), previous, index);
        visit(index, pen);
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(info.get(), index, &advance, &bearing);
        // Advances in font units are scaled to pixels, and the pen keeps their fractions.
        pen += scale * advance;
        previous = index;
    }
    return pen;
}

void Font::layout(const char* text, float penX, int baseline, const DrawGlyph& draw)
{
    std::lock_guard<std::mutex> lock(mutex);
    walk(text, [&](int index, float pen) {
        float x = penX + pen;
        float whole = std::floor(x);
        // The fraction picks the quarter at or below it: x 10.6 gives whole 10 and quarter 2,
        // which is drawn shifted half a pixel.
        int quarter = static_cast<int>((x - whole) * 4) & 3;
        const Glyph& g = glyph(index, quarter);
        if (g.width > 0)
            draw(g, static_cast<int>(whole) + g.left, baseline + g.top);
    });
}

float Font::textWidth(const char* text)
{
    std::lock_guard<std::mutex> lock(mutex);
    return walk(text, [](int, float) {});
}
