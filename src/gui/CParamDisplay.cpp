/*
 * Draws a value as text in a box. Each setter stores a look and marks the view dirty, so the
 * change shows at the frame's next idle. draw formats the value and hands it to drawText;
 * subclasses with texts of their own call drawText directly.
 */
#include "gui/CParamDisplay.h"

#include <cstdio>

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CParamDisplay(size, nullptr, 0, background, style)
{
}

CParamDisplay::CParamDisplay(const CRect& size, CControlListener* listener, long tag,
                             CBitmap* background, long style)
    : CControl(size, listener, tag, background), style(style)
{
}

void CParamDisplay::setStringConvert(StringConvert convert)
{
    stringConvert = convert;
    setDirty(true);
}

void CParamDisplay::setFontColor(const CColor& color)
{
    fontColor = color;
    setDirty(true);
}

void CParamDisplay::setBackColor(const CColor& color)
{
    backColor = color;
    setDirty(true);
}

void CParamDisplay::setFrameColor(const CColor& color)
{
    frameColor = color;
    setDirty(true);
}

void CParamDisplay::setHoriAlign(CHoriTxtAlign align)
{
    horiAlign = align;
    setDirty(true);
}

void CParamDisplay::draw(CDrawContext* context)
{
    // Room for the longest text a formatter may write, with space to spare.
    char text[256] = {};
    // With a formatter set, it alone fills the buffer; otherwise the value is written with two
    // decimals, so 0.5 shows as "0.50".
    if (stringConvert)
        stringConvert(getValue(), text);
    else
        std::snprintf(text, sizeof text, "%2.2f", getValue());
    // Ends the text at the buffer's last byte, whatever the formatter left there.
    text[sizeof text - 1] = 0;
    drawText(context, text);
}

void CParamDisplay::drawText(CDrawContext* context, const char* text, CBitmap* newBack)
{
    CBitmap* bitmap = newBack ? newBack : background;
    // A bitmap replaces both the colour fill and the frame, and is drawn from its own top-left
    // corner into the box.
    if (bitmap) {
        context->drawBitmap(*bitmap, size, {0, 0});
    } else {
        context->setFillColor(backColor);
        context->fillRect(size);
        context->setFrameColor(frameColor);
        context->drawRect(size);
    }
    context->setFontColor(fontColor);
    context->drawString(text, size, horiAlign);
}
