/*
 * Edits text in place. While editing, editText holds the working copy and text holds the last kept
 * value; takeFocus copies text in, and looseFocus copies it back and reports it. Keys, clicks and
 * pastes change only editText and the caret and anchor, which are byte offsets kept on UTF-8
 * character boundaries. Screen positions come from the normal font's widths, with the start
 * scrolled left so that the caret stays visible.
 */
#include "gui/CTextEdit.h"

#include <vector>

#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/Font.h"

namespace {

bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Encodes one code point as one to four UTF-8 bytes; for example, 0xE9 becomes C3 A9.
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

// Control characters (C0, DEL, C1) and surrogates are no text.
bool isText(VstInt32 codePoint)
{
    // codePoint is signed, so a negative value fails the first test.
    return codePoint >= 0x20 && !(codePoint >= 0x7F && codePoint < 0xA0) &&
           !(codePoint >= 0xD800 && codePoint <= 0xDFFF) && codePoint <= 0x10FFFF;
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
    // While editing, the field shows editText, so the new text is only stored; looseFocus later
    // compares the edit against it.
    if (!editing)
        setDirty(true);
}

float CTextEdit::scrolledStart(CDrawContext& context) const
{
    float start = context.textStart(editText.c_str(), size, getHoriAlign());
    float caretX = start + Font::normal().textWidth(editText.substr(0, caret).c_str());
    // Keeps three pixels at the right for the caret. For example, with start 10, the text before
    // the caret 100 wide and the right edge at 90, caretX is 110 against a limit of 87, which
    // moves start to -13.
    float limit = size.right - 3.0f;
    return caretX > limit ? start - (caretX - limit) : start;
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!editing) {
        drawText(context, text.c_str());
        return;
    }
    // Draws only the box; the text is drawn below at its scrolled position.
    drawText(context, "");
    float start = scrolledStart(*context);
    CRect clip = context->getClipRect();
    // Clips one pixel inside the left and right edges so that scrolled text does not spill over
    // the frame; the old clip is put back at the end.
    context->setClipRect(clip.intersected({size.left + 1, size.top, size.right - 1, size.bottom}));
    // Drawn from the scrolled start: a rectangle whose left-aligned text begins there.
    float shift = start - context->textStart(editText.c_str(), size, kLeftText);
    CRect textRect = size;
    textRect.offset(static_cast<CCoord>(shift), 0);
    context->setFontColor(getFontColor());
    context->drawString(editText.c_str(), textRect, kLeftText);
    if (selectionStart() != selectionEnd()) {
        // The selected part again, in the field's colours swapped.
        const std::string before = editText.substr(0, selectionStart());
        const std::string selected = editText.substr(selectionStart(), selectionEnd() - selectionStart());
        const float left = start + Font::normal().textWidth(before.c_str());
        const float right = left + Font::normal().textWidth(selected.c_str());
        context->setFillColor(getFontColor());
        context->fillRect({static_cast<int>(left), size.top + 2, static_cast<int>(right) + 1, size.bottom - 2});
        CRect selectedRect = textRect;
        selectedRect.offset(static_cast<CCoord>(left - start), 0);
        context->setFontColor(getBackColor());
        context->drawString(selected.c_str(), selectedRect, kLeftText);
    }
    int caretX = static_cast<int>(start + Font::normal().textWidth(editText.substr(0, caret).c_str()));
    context->setFillColor(getFontColor());
    context->fillRect({caretX, size.top + 2, caretX + 1, size.bottom - 2});
    context->setClipRect(clip);
}

size_t CTextEdit::previousBoundary(size_t position) const
{
    // Steps back at least one byte, then over any continuation bytes. With "aé" (61 C3 A9) and
    // position 3, it stops at 1; at 0 it stays at 0.
    while (position > 0 && isContinuation(editText[--position])) {
    }
    return position;
}

size_t CTextEdit::nextBoundary(size_t position) const
{
    // At or past the end the answer is the end, which is what ends caretFromPoint's loop.
    if (position >= editText.size())
        return editText.size();
    ++position;
    while (position < editText.size() && isContinuation(editText[position]))
        ++position;
    return position;
}

size_t CTextEdit::caretFromPoint(const CPoint& where)
{
    // A context on a one-pixel buffer serves only to measure where the text starts.
    std::vector<uint32_t> scratch(1);
    CDrawContext context(scratch.data(), 1, 1);
    float start = scrolledStart(context);
    size_t best = 0;
    float bestDistance = 1e9f;
    // Tries every character boundary from 0 up to and including the end, and keeps the one nearest
    // the click's x; on a tie the earlier position wins.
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
    // A first click opens the edit, which puts the caret at the end, and the same click then moves
    // it; with Shift the selection runs from the caret's old place.
    if (!editing)
        takeFocus();
    moveCaret(caretFromPoint(where), (buttons & kShift) != 0);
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
    anchor = caret;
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
    // Only a kept and changed edit becomes the text and is reported, and this happens before
    // endEdit.
    if (keepEdit && editText != text) {
        text = editText;
        reportValue();
    }
    endEdit();
    invalid();
}

bool CTextEdit::insert(VstInt32 codePoint)
{
    if (!isText(codePoint))
        return true;
    std::string bytes = utf8(codePoint);
    // Counts the bytes that remain once the selection is replaced. With maxLength 255, 254 bytes
    // and no selection, a two-byte "é" makes 256 and is refused. The check comes before
    // eraseSelection, so a refused character leaves the selection as it was.
    const size_t kept = editText.size() - (selectionEnd() - selectionStart());
    if (kept + bytes.size() > maxLength)
        return false;
    eraseSelection();
    editText.insert(caret, bytes);
    caret += bytes.size();
    anchor = caret;
    return true;
}

void CTextEdit::eraseSelection()
{
    const size_t from = selectionStart();
    editText.erase(from, selectionEnd() - from);
    caret = anchor = from;
}

void CTextEdit::moveCaret(size_t position, bool extend)
{
    caret = position;
    if (!extend)
        anchor = caret;
}

void CTextEdit::onPaste(const std::string& pasted)
{
    if (!editing)
        return;
    // Each character as if typed; the paste ends at the first that does not fit, and a line
    // break or any other control is left out.
    const auto* bytes = reinterpret_cast<const unsigned char*>(pasted.c_str());
    const auto* end = bytes + pasted.size();
    // Decodes UTF-8 by hand. A stray continuation byte is skipped, and so is a lead byte whose
    // sequence breaks or ends early.
    while (bytes < end) {
        VstInt32 codePoint = *bytes++;
        int following = codePoint >= 0xF0 ? 3 : codePoint >= 0xE0 ? 2 : codePoint >= 0xC0 ? 1 : 0;
        if (codePoint >= 0x80 && following == 0)
            continue;
        // Keeps the lead byte's value bits: for C3, the mask 0x3F gives 0x03, and A9 then adds its
        // low six bits to make 0xE9.
        codePoint &= 0x7F >> following;
        for (; following > 0 && bytes < end && (*bytes & 0xC0) == 0x80; --following)
            codePoint = (codePoint << 6) | (*bytes++ & 0x3F);
        if (following > 0)
            continue;
        if (!insert(codePoint))
            break;
    }
    invalid();
}

long CTextEdit::controlKey(VstInt32 character)
{
    // Setting bit 0x20 folds an ASCII capital to its small letter, so Ctrl+A and Ctrl+a match
    // alike.
    switch (character | 0x20) {
    case 'a':
        anchor = 0;
        caret = editText.size();
        break;
    case 'c':
    case 'x':
        // Copying or cutting nothing still counts as used, without a redraw.
        if (selectionStart() == selectionEnd())
            return 1;
        if (frame)
            frame->copyToClipboard(editText.substr(selectionStart(), selectionEnd() - selectionStart()));
        if ((character | 0x20) == 'x')
            eraseSelection();
        break;
    case 'v':
        if (frame)
            frame->requestPaste();
        // The text comes back later through onPaste, which does the redraw.
        return 1;
    default:
        return -1;
    }
    invalid();
    return 1;
}

long CTextEdit::onKeyDown(VstKeyCode& keyCode)
{
    if (!editing)
        return -1;
    const bool extend = (keyCode.modifier & MODIFIER_SHIFT) != 0;
    // Ctrl with Alt is AltGr on many keyboards: a character, not a command.
    if (keyCode.virt == 0 && (keyCode.modifier & MODIFIER_CONTROL) &&
        !(keyCode.modifier & MODIFIER_ALTERNATE))
        return controlKey(keyCode.character);
    switch (keyCode.virt) {
    case VKEY_RETURN:
    case VKEY_ENTER:
    case VKEY_ESCAPE:
        // This is set before the edit ends, because looseFocus decides from it whether to keep the
        // text.
        keepEdit = keyCode.virt != VKEY_ESCAPE;
        // When this is the frame's focus view, the frame is told to drop it; otherwise the edit is
        // ended here directly.
        if (frame && frame->getFocusView() == this)
            frame->setFocusView(nullptr);
        else
            looseFocus();
        return 1;
    case VKEY_BACK:
        if (selectionStart() == selectionEnd())
            moveCaret(previousBoundary(caret), true);
        eraseSelection();
        break;
    case VKEY_DELETE:
        if (selectionStart() == selectionEnd())
            moveCaret(nextBoundary(caret), true);
        eraseSelection();
        break;
    case VKEY_LEFT:
        // Without Shift, an existing selection collapses to its left end instead of the caret
        // moving one character.
        moveCaret(!extend && selectionStart() != selectionEnd() ? selectionStart() : previousBoundary(caret), extend);
        break;
    case VKEY_RIGHT:
        moveCaret(!extend && selectionStart() != selectionEnd() ? selectionEnd() : nextBoundary(caret), extend);
        break;
    case VKEY_HOME:
        moveCaret(0, extend);
        break;
    case VKEY_END:
        moveCaret(editText.size(), extend);
        break;
    case 0:
    case VKEY_SPACE:
        // The space key may arrive with character 0, so it is passed on as ' '.
        insert(keyCode.virt == VKEY_SPACE && keyCode.character == 0 ? ' ' : keyCode.character);
        break;
    default:
        // Other special keys count as used while editing, and they change nothing.
        return 1;
    }
    invalid();
    return 1;
}
