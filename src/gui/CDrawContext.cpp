#include "gui/CDrawContext.h"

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
        uint32_t value = s + (d * keep + 127) / 255;
        return (value > 255 ? 255 : value) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

CDrawContext::CDrawContext(uint32_t* pixels, int width, int height)
    : pixels(pixels), width(width), height(height), clipRect(0, 0, width, height)
{
}

void CDrawContext::setClipRect(const CRect& clip) { clipRect = clip.intersected({0, 0, width, height}); }

void CDrawContext::blend(int x, int y, const CColor& color, unsigned coverage)
{
    unsigned alpha = (color.alpha * coverage + 127) / 255;
    uint32_t source = alpha << 24 | ((color.red * alpha + 127) / 255) << 16 |
                      ((color.green * alpha + 127) / 255) << 8 | ((color.blue * alpha + 127) / 255);
    uint32_t& target = pixels[static_cast<size_t>(y) * width + x];
    target = over(target, source);
}

void CDrawContext::fillRect(const CRect& rect)
{
    if (fillColor.alpha == 0)
        return;
    CRect area = rect.intersected(clipRect);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            blend(x, y, fillColor, 255);
}

void CDrawContext::drawRect(const CRect& rect)
{
    if (frameColor.alpha == 0 || rect.isEmpty())
        return;
    CColor saved = fillColor;
    fillColor = frameColor;
    fillRect({rect.left, rect.top, rect.right, rect.top + 1});
    fillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom});
    fillRect({rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1});
    fillRect({rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1});
    fillColor = saved;
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source)
{
    CRect area = dest.intersected(clipRect);
    for (int y = area.top; y < area.bottom; ++y) {
        int sy = source.v + (y - dest.top);
        if (sy < 0 || sy >= bitmap.getHeight())
            continue;
        for (int x = area.left; x < area.right; ++x) {
            int sx = source.h + (x - dest.left);
            if (sx < 0 || sx >= bitmap.getWidth())
                continue;
            uint32_t& target = pixels[static_cast<size_t>(y) * width + x];
            target = over(target, bitmap.pixel(sx, sy));
        }
    }
}

int CDrawContext::getStringWidth(const char* text) const
{
    return static_cast<int>(std::ceil(Font::normal().textWidth(text)));
}

float CDrawContext::textStart(const char* text, const CRect& rect, CHoriTxtAlign align) const
{
    // Labels keep a pixel of air from their edges, as text in a box usually does.
    constexpr float kInset = 2.0f;
    switch (align) {
    case kLeftText:
        return rect.left + kInset;
    case kRightText:
        return rect.right - kInset - Font::normal().textWidth(text);
    case kCenterText:
    default:
        return std::round(rect.left + (rect.width() - Font::normal().textWidth(text)) / 2.0f);
    }
}

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align)
{
    if (!text || !*text || fontColor.alpha == 0)
        return;
    Font& normal = Font::normal();
    CRect area = rect.intersected(clipRect);
    if (area.isEmpty())
        return;
    int textHeight = normal.getAscent() + normal.getDescent();
    int baseline = rect.top + (rect.height() - textHeight + 1) / 2 + normal.getAscent();
    normal.layout(text, textStart(text, rect, align), baseline,
                  [&](const Font::Glyph& glyph, int left, int top) {
                      for (int gy = 0; gy < glyph.height; ++gy) {
                          int y = top + gy;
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
