#include "gui/CTextEdit.h"

#include <vector>

#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/Font.h"

namespace {

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

std::string utf8(VstInt32 codePoint)
{
    std::string bytes;
    auto c = static_cast<uint32_t>(codePoint);
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text,
                     CBitmap* background, long style)
    : CParamDisplay(size, listener, tag, background, style), text(text ? text : "")
{
}

void CTextEdit::setText(const char* newText)
{
    if (!newText)
        newText = "";
    if (text == newText)
        return;
    text = newText;
    if (!editing)
        setDirty(true);
}

float CTextEdit::scrolledStart(CDrawContext& context) const
{
    float start = context.textStart(editText.c_str(), size, getHoriAlign());
    float caretX = start + Font::normal().textWidth(editText.substr(0, caret).c_str());
    float limit = size.right - 3.0f;
    return caretX > limit ? start - (caretX - limit) : start;
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!editing) {
        drawText(context, text.c_str());
        return;
    }
    drawText(context, "");
    float start = scrolledStart(*context);
    CRect clip = context->getClipRect();
    context->setClipRect(clip.intersected({size.left + 1, size.top, size.right - 1, size.bottom}));
    // Drawn from the scrolled start: a rectangle whose left-aligned text begins there.
    float shift = start - context->textStart(editText.c_str(), size, kLeftText);
    CRect textRect = size;
    textRect.offset(static_cast<CCoord>(shift), 0);
    context->setFontColor(getFontColor());
    context->drawString(editText.c_str(), textRect, kLeftText);
    int caretX = static_cast<int>(start + Font::normal().textWidth(editText.substr(0, caret).c_str()));
    context->setFillColor(getFontColor());
    context->fillRect({caretX, size.top + 2, caretX + 1, size.bottom - 2});
    context->setClipRect(clip);
}

size_t CTextEdit::previousBoundary(size_t position) const
{
    while (position > 0 && isContinuation(editText[--position])) {
    }
    return position;
}

size_t CTextEdit::nextBoundary(size_t position) const
{
    if (position >= editText.size())
        return editText.size();
    ++position;
    while (position < editText.size() && isContinuation(editText[position]))
        ++position;
    return position;
}

size_t CTextEdit::caretFromPoint(const CPoint& where)
{
    std::vector<uint32_t> scratch(1);
    CDrawContext context(scratch.data(), 1, 1);
    float start = scrolledStart(context);
    size_t best = 0;
    float bestDistance = 1e9f;
    for (size_t position = 0;; position = nextBoundary(position)) {
        float x = start + Font::normal().textWidth(editText.substr(0, position).c_str());
        float distance = x > where.h ? x - where.h : where.h - x;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = position;
        }
        if (position >= editText.size())
            return best;
    }
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& where, const long& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (!editing)
        takeFocus();
    caret = caretFromPoint(where);
    invalid();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus()
{
    if (editing || !frame)
        return;
    editing = true;
    keepEdit = true;
    editText = text;
    caret = editText.size();
    beginEdit();
    frame->setKeyboardFocus(true);
    invalid();
}

void CTextEdit::looseFocus()
{
    if (!editing)
        return;
    editing = false;
    if (frame)
        frame->setKeyboardFocus(false);
    if (keepEdit && editText != text) {
        text = editText;
        reportValue();
    }
    endEdit();
    invalid();
}

void CTextEdit::insert(VstInt32 codePoint)
{
    // Control characters (C0, DEL, C1) and surrogates are no text.
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return;
    std::string bytes = utf8(codePoint);
    if (editText.size() + bytes.size() > maxLength)
        return;
    editText.insert(caret, bytes);
    caret += bytes.size();
}

long CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    if (!editing)
        return -1;
    switch (keyCode.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
    case VKEY_ESCAPE:
        keepEdit = keyCode.virt != VKEY_ESCAPE;
        if (frame && frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        else
            looseFocus();
        return 1;
    case VKEY_BACK:
        if (caret > 0) {
            size_t from = previousBoundary(caret);
            editText.erase(from, caret - from);
            caret = from;
        }
        break;
    case VKEY_DELETE:
        editText.erase(caret, nextBoundary(caret) - caret);
        break;
    case VKEY_LEFT:
        caret = previousBoundary(caret);
        break;
    case VKEY_RIGHT:
        caret = nextBoundary(caret);
        break;
    case VKEY_HOME:
        caret = 0;
        break;
    case VKEY_END:
        caret = editText.size();
        break;
    case 0:
    case VKEY_SPACE:
        insert(keyCode.virt == VKEY_SPACE && keyCode.character == 0 ? ' ' : keyCode.character);
        break;
    default:
        return 1;
    }
    invalid();
    return 1;
}
