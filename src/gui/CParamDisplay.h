// A box that shows a value as text: a background colour or bitmap, a frame and the text.
#pragma once

#include "gui/CControl.h"

class CParamDisplay : public CControl {
public:
    // Turns a value into the text shown (at most 255 bytes and the terminator).
    using StringConvert = void (*)(float value, char* text);

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, long style = 0);

    void draw(CDrawContext* context) override;

    void setStringConvert(StringConvert convert);
    void setFont(CFontId id) { fontId = id; }
    CFontId getFont() const { return fontId; }
    void setFontColor(const CColor& color);
    void setBackColor(const CColor& color);
    void setFrameColor(const CColor& color);
    const CColor& getFontColor() const { return fontColor; }
    const CColor& getBackColor() const { return backColor; }
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align);
    CHoriTxtAlign getHoriAlign() const { return horiAlign; }
    long getStyle() const { return style; }

protected:
    // For controls that report: a listener and a tag of their own.
    CParamDisplay(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                  long style);

    // The box with a text in it: the bitmap given (or the background bitmap), or else the
    // background colour and the frame; then the text.
    void drawText(CDrawContext* context, const char* text, CBitmap* newBack = nullptr);

private:
    StringConvert stringConvert = nullptr;
    CFontId fontId = kNormalFont;
    CColor fontColor{255, 255, 255, 255};
    CColor backColor{0, 0, 0, 255};
    CColor frameColor{0, 0, 0, 255};
    CHoriTxtAlign horiAlign = kCenterText;
    long style;
};
