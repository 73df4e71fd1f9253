// A read-only text in a box; it is redrawn only when its text changes.
#pragma once

#include <string>

#include "gui/CParamDisplay.h"

class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr,
               long style = 0);

    void draw(CDrawContext* context) override;
    void setText(const char* newText);
    const char* getText() const { return text.c_str(); }

private:
    std::string text;
};
