// Drawing into the frame's pixel buffer: filled and framed rectangles, bitmaps with alpha, and
// antialiased text, all kept inside the clip rectangle.
#pragma once

#include <cstdint>

#include "gui/GuiTypes.h"

class CBitmap;

class CDrawContext {
public:
    CDrawContext(uint32_t* pixels, int width, int height);

    void setClipRect(const CRect& clip);
    const CRect& getClipRect() const { return clipRect; }

    void setFillColor(const CColor& color) { fillColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setFontColor(const CColor& color) { fontColor = color; }

    void fillRect(const CRect& rect);
    // A one-pixel line just inside the rectangle's edges.
    void drawRect(const CRect& rect);
    // Draws the part of the bitmap that starts at source into dest, blended by its alpha.
    void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source);
    // One line of text, aligned horizontally in the rectangle and centred vertically.
    void drawString(const char* text, const CRect& rect, CHoriTxtAlign align);
    // The pen position at which drawString puts the text's first glyph.
    float textStart(const char* text, const CRect& rect, CHoriTxtAlign align) const;
    int getStringWidth(const char* text) const;

private:
    void blend(int x, int y, const CColor& color, unsigned coverage);

    uint32_t* pixels;
    int width;
    int height;
    CRect clipRect;
    CColor fillColor{255, 255, 255, 255};
    CColor frameColor{0, 0, 0, 255};
    CColor fontColor{0, 0, 0, 255};
};
