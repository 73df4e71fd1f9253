/*
 * Draws into a caller-owned buffer of opaque 0xAARRGGBB pixels, taking coordinates in units and
 * turning them into pixels by scale. Every fill, frame, bitmap and glyph stays inside the pixel
 * clip, which setClipRect keeps as the unit clip rounded and cut to the buffer, and blends with
 * the premultiplied over operator. Bitmaps made for this scale are copied pixel for pixel, others
 * sampled at the nearest pixel; text is laid out by the font at the window's scale.
 */
#include "gui/CDrawContext.h"

#include <algorithm>
#include <cmath>

#include "gui/CBitmap.h"
#include "gui/Font.h"

namespace {

// Over operator on premultiplied pixels: the destination is always opaque.
uint32_t over(uint32_t destination, uint32_t source)
{
    uint32_t alpha = source >> 24;
    if (alpha == 255)
        return source;
    if (alpha == 0)
        return destination;
    uint32_t keep = 255 - alpha;
    auto channel = [&](int shift) {
        uint32_t d = (destination >> shift) & 0xFF;
        uint32_t s = (source >> shift) & 0xFF;
        // Premultiplied, so the source is added as it is and only the destination fades: red 128
        // at alpha 128 over red 200 gives 128 + (200 × 127 + 127) / 255 = 228.
        uint32_t value = s + (d * keep + 127) / 255;
        return (value > 255 ? 255 : value) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

CDrawContext::CDrawContext(uint32_t* pixels, int width, int height, float scale)
    : pixels(pixels),
      width(width),
      height(height),
      scale(scale),
      clipRect(0, 0, static_cast<int>(std::ceil(width / scale)), static_cast<int>(std::ceil(height / scale))),
      pixelClip(0, 0, width, height)
{
}

CRect CDrawContext::toPixels(const CRect& area) const
{
    // Each edge on its nearest pixel edge, so that areas that meet in units meet in pixels.
    auto edge = [this](CCoord unit) { return static_cast<CCoord>(std::lround(unit * scale)); };
    // At scale 1.5, left 1 and right 3 map to pixels 2 and 5 (1.5 and 4.5 round up), and a
    // neighbour starting at 3 also starts at pixel 5.
    return {edge(area.left), edge(area.top), edge(area.right), edge(area.bottom)};
}

void CDrawContext::setClipRect(const CRect& clip)
{
    clipRect = clip;
    // Cut to the buffer, so every pixel loop that stays within pixelClip stays within the buffer.
    pixelClip = toPixels(clip).intersected({0, 0, width, height});
}

void CDrawContext::blend(int x, int y, const CColor& color, unsigned coverage)
{
    // Coverage scales alpha, then alpha scales each channel into premultiplied form; coverage 255
    // with alpha 255 leaves the channels unchanged.
    unsigned alpha = (color.alpha * coverage + 127) / 255;
    uint32_t source = alpha << 24 | ((color.red * alpha + 127) / 255) << 16 |
                      ((color.green * alpha + 127) / 255) << 8 | ((color.blue * alpha + 127) / 255);
    uint32_t& target = pixels[static_cast<size_t>(y) * width + x];
    target = over(target, source);
}

void CDrawContext::fillPixels(const CRect& area, const CColor& color)
{
    CRect visible = area.intersected(pixelClip);
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
            blend(x, y, color, 255);
}

void CDrawContext::fillRect(const CRect& rect)
{
    if (fillColor.alpha != 0)
        fillPixels(toPixels(rect), fillColor);
}

void CDrawContext::drawRect(const CRect& rect)
{
    if (frameColor.alpha == 0 || rect.isEmpty())
        return;
    const CRect outer = toPixels(rect);
    // One unit thick and at least one pixel: 2 pixels at scale 2, 1 at scale 1.25.
    const int line = std::max(1, static_cast<int>(std::lround(scale)));
    fillPixels({outer.left, outer.top, outer.right, outer.top + line}, frameColor);
    fillPixels({outer.left, outer.bottom - line, outer.right, outer.bottom}, frameColor);
    // The sides run between the top and bottom lines, so no corner pixel is blended twice.
    fillPixels({outer.left, outer.top + line, outer.left + line, outer.bottom - line}, frameColor);
    fillPixels({outer.right - line, outer.top + line, outer.right, outer.bottom - line}, frameColor);
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source)
{
    const CRect target = toPixels(dest);
    CRect area = target.intersected(pixelClip);
    if (area.isEmpty() || !bitmap.isLoaded())
        return;
    const float bitmapScale = bitmap.getScale();
    if (bitmapScale == scale) {
        // Made for this window: pixel for pixel, what lies outside the bitmap left alone.
        const int shiftX = static_cast<int>(std::lround(source.h * scale)) - target.left;
        const int shiftY = static_cast<int>(std::lround(source.v * scale)) - target.top;
        // Drops window pixels whose bitmap pixel would fall outside the bitmap.
        area = area.intersected({-shiftX, -shiftY, bitmap.getPixelWidth() - shiftX,
                                 bitmap.getPixelHeight() - shiftY});
        for (int y = area.top; y < area.bottom; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * width;
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t own = bitmap.pixel(x + shiftX, y + shiftY);
                const uint32_t alpha = own >> 24;
                // Opaque pixels are copied and clear ones skipped, without the blend.
                if (alpha == 255)
                    row[x] = own;
                else if (alpha)
                    row[x] = over(row[x], own);
            }
        }
        return;
    }
    // Made for another scale: the nearest of its pixels.
    for (int y = area.top; y < area.bottom; ++y) {
        // The window pixel's centre, back in units relative to dest and moved by source, then
        // scaled into the bitmap's pixels.
        const float unitY = (y + 0.5f) / scale - dest.top + source.v;
        const int sy = static_cast<int>(std::floor(unitY * bitmapScale));
        // Positions before the bitmap or past its pixel size leave the window pixel as it was.
        if (unitY < 0 || sy >= bitmap.getPixelHeight())
            continue;
        for (int x = area.left; x < area.right; ++x) {
            const float unitX = (x + 0.5f) / scale - dest.left + source.h;
            const int sx = static_cast<int>(std::floor(unitX * bitmapScale));
            if (unitX < 0 || sx >= bitmap.getPixelWidth())
                continue;
            uint32_t& pixel = pixels[static_cast<size_t>(y) * width + x];
            pixel = over(pixel, bitmap.pixel(sx, sy));
        }
    }
}

int CDrawContext::getStringWidth(const char* text) const
{
    return static_cast<int>(std::ceil(Font::normal().textWidth(text)));
}

float CDrawContext::penStart(Font& font, const char* text, const CRect& pixelRect, CHoriTxtAlign align) const
{
    // Labels keep a pixel of air from their edges, as text in a box usually does.
    const float inset = 2.0f * scale;
    switch (align) {
    case kLeftText:
        return pixelRect.left + inset;
    case kRightText:
        return pixelRect.right - inset - font.textWidth(text);
    case kCenterText:
    default:
        // Centred text starts on a whole pixel; an unknown alignment centres too.
        return std::round(pixelRect.left + (pixelRect.width() - font.textWidth(text)) / 2.0f);
    }
}

float CDrawContext::textStart(const char* text, const CRect& rect, CHoriTxtAlign align) const
{
    // Placed in pixels at the window's scale, as drawString places it, then divided back into
    // units.
    return penStart(Font::normal(scale), text, toPixels(rect), align) / scale;
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align)
{
    if (!text || !*text || fontColor.alpha == 0)
        return;
    Font& font = Font::normal(scale);
    const CRect pixelRect = toPixels(rect);
    CRect area = pixelRect.intersected(pixelClip);
    if (area.isEmpty())
        return;
    int textHeight = font.getAscent() + font.getDescent();
    // Centres ascent plus descent, any odd pixel above: height 20 and text 13 put the text's top 4
    // pixels down, the baseline at top + 4 + ascent.
    int baseline = pixelRect.top + (pixelRect.height() - textHeight + 1) / 2 + font.getAscent();
    font.layout(text, penStart(font, text, pixelRect, align), baseline,
                [&](const Font::Glyph& glyph, int left, int top) {
                    for (int gy = 0; gy < glyph.height; ++gy) {
                        int y = top + gy;
                        // Whole rows outside the area are skipped; columns are tested pixel by
                        // pixel, and zero coverage is skipped.
                        if (y < area.top || y >= area.bottom)
                            continue;
                        for (int gx = 0; gx < glyph.width; ++gx) {
                            int x = left + gx;
                            uint8_t coverage = glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx];
                            if (coverage && x >= area.left && x < area.right)
                                blend(x, y, fontColor, coverage);
                        }
                    }
                });
}
