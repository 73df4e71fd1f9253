/*
 * Shows a fixed text in the parameter box; setText treats null as empty and marks the view dirty
 * only when the text really changes.
 */
#include "gui/CTextLabel.h"

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, long style)
    : CParamDisplay(size, background, style), text(text ? text : "")
{
}

void CTextLabel::draw(CDrawContext* context) { drawText(context, text.c_str()); }

void CTextLabel::setText(const char* newText)
{
    if (!newText)
        newText = "";
    if (text == newText)
        return;
    text = newText;
    setDirty(true);
}
