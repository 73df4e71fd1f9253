// Drawing into the frame's pixel buffer: filled and framed rectangles, bitmaps with alpha, and
// antialiased text, all kept inside the clip rectangle. Views draw in the window's own units;
// the context puts that at the window's scale into the buffer's pixels.
#pragma once

#include <cstdint>

#include "gui/GuiTypes.h"

class CBitmap;
class Font;

class CDrawContext {
public:
    CDrawContext(uint32_t* pixels, int width, int height, float scale = 1.0f);

    float getScale() const { return scale; }
    // The buffer's pixels that an area in the window's units covers.
    CRect toPixels(const CRect& area) const;

    void setClipRect(const CRect& clip);
    const CRect& getClipRect() const { return clipRect; }

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }

    void fillRect(const CRect& rect);
    // A line one unit wide just inside the rectangle's edges.
    void drawRect(const CRect& rect);
    // Draws the part of the bitmap that starts at source into dest, blended by its alpha.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source);
    // One line of text, aligned horizontally in the rectangle and centred vertically.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align);
    // The pen position at which drawString puts the text's first glyph, in the window's units.
    float textStart(const char* text, const CRect& rect, CHoriTxtAlign align) const;
    int getStringWidth(const char* text) const;

private:
    void blend(int x, int y, const CColor& color, unsigned coverage);
    void fillPixels(const CRect& area, const CColor& color);
    // The pen position in buffer pixels.
    float penStart(Font& font, const char* text, const CRect& pixelRect, CHoriTxtAlign align) const;

    uint32_t* pixels;
    int width;
    int height;
    float scale;
    CRect clipRect;
    CRect pixelClip;
    CColor fillColor{255, 255, 255, 255};
    CColor frameColor{0, 0, 0, 255};
    CColor fontColor{0, 0, 0, 255};
};
