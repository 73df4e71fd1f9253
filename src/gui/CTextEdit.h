// A text field edited in place: a click starts editing with a caret; Enter or a click elsewhere
// keeps the text and, when it changed, reports it; Escape gives the old text back. Ctrl+A
// selects the whole text and Shift with the arrows, Home or End extends a selection; typing and
// pasting replace it. Ctrl+C, Ctrl+X and Ctrl+V use the system clipboard; other Ctrl
// combinations are left to the host.
#pragma once

#include <algorithm>
#include <string>

#include "gui/CParamDisplay.h"

class CTextEdit : public CParamDisplay {
public:
    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
              CBitmap* background = nullptr, long style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;
    void looseFocus() override;
    void onPaste(const std::string& pasted) override;

    // The shown text; while the user edits, the edit goes on and this text waits behind it.
    void setText(const char* newText);
    const char* getText() const { return text.c_str(); }
    void takeFocus();
    bool isEditing() const { return editing; }
    // The typed text that ending the edit now would keep, or null (no edit, or nothing changed).
    const char* pendingText() const { return editing && keepEdit && editText != text ? editText.c_str() : nullptr; }

    // Longest text, in bytes, that typing can make.
    void setMaxLength(size_t bytes) { maxLength = bytes; }

private:
    // Replaces the selection with the character; false when it does not fit whole. What is no
    // text is left out.
    bool insert(VstInt32 codePoint);
    long controlKey(VstInt32 character);
    // The selection runs between the anchor and the caret; empty when they meet.
    size_t selectionStart() const { return std::min(anchor, caret); }
    size_t selectionEnd() const { return std::max(anchor, caret); }
    void eraseSelection();
    // Moves the caret; with extend the anchor stays where it is.
    void moveCaret(size_t position, bool extend);
    size_t previousBoundary(size_t position) const;
    size_t nextBoundary(size_t position) const;
    size_t caretFromPoint(const CPoint& where);
    // Where the edited text starts so that the caret stays inside the field.
    float scrolledStart(CDrawContext& context) const;

    std::string text;
    std::string editText;
    size_t caret = 0;
    size_t anchor = 0;
    bool editing = false;
    bool keepEdit = true;
    size_t maxLength = 255;
};
