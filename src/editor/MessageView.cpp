/*
 * Shows an error message inside the window. The constructor wraps the text to the panel's inner
 * width and centres the panel and its OK button in the window. draw paints from that layout, and a
 * left press on OK clears the frame's modal view.
 */
#include "editor/MessageView.h"

#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/Font.h"

namespace tolvaren {

namespace {

constexpr int kPanelWidth = 440;
constexpr int kMargin = 16;
constexpr int kLineHeight = 16;

// Breaks a text into lines no wider than width, at spaces and at its own line breaks.
std::vector<std::string> wrap(const std::string& text, float width)
{
    std::vector<std::string> lines;
    std::string line;
    std::string word;
    // A word joins the line when the line is empty or the joined text fits. Otherwise the line is
    // closed and the word starts the next one, so a word wider than the width stands whole on its
    // own line.
    auto flushWord = [&] {
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && Font::normal().textWidth(candidate.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else if (c == '\n') {
            flushWord();
            lines.push_back(line);
            line.clear();
        } else {
            word += c;
        }
    }
    // Flushes the last word and line after the loop. An empty text gives one empty line, and a
    // text ending in a line break ends with an empty line.
    flushWord();
    lines.push_back(line);
    return lines;
}

}  // namespace

MessageView::MessageView(const CRect& windowSize, const char* caption, const char* text)
    : CView(windowSize), caption(caption), lines(wrap(text, kPanelWidth - 2 * kMargin))
{
    // Adds margin, caption, an 8-pixel gap, the lines, a 12-pixel gap, the 24-pixel button and
    // margin: two lines give 16 + 16 + 8 + 32 + 12 + 24 + 16 = 124 pixels.
    int height = kMargin + kLineHeight + 8 + static_cast<int>(lines.size()) * kLineHeight + 12 + 24 + kMargin;
    // Centres the panel horizontally: in an 856-wide window at left 0 it starts at (856 − 440) / 2
    // = 208.
    int left = windowSize.left + (windowSize.width() - kPanelWidth) / 2;
    int top = windowSize.top + (windowSize.height() - height) / 2;
    panel = {left, top, left + kPanelWidth, top + height};
    button = {panel.right - kMargin - 80, panel.bottom - kMargin - 24, panel.right - kMargin,
              panel.bottom - kMargin};
}

void MessageView::draw(CDrawContext* context)
{
    context->setFillColor({0, 0, 0, 150});
    context->fillRect(size);
    context->setFillColor({236, 236, 236, 255});
    context->fillRect(panel);
    context->setFrameColor({20, 20, 20, 255});
    context->drawRect(panel);
    context->setFillColor({172, 11, 11, 255});
    context->fillRect({panel.left + 1, panel.top + 1, panel.right - 1, panel.top + 4});

    int y = panel.top + kMargin;
    context->setFontColor({0, 0, 0, 255});
    context->drawString(caption.c_str(), {panel.left + kMargin - 2, y, panel.right - kMargin, y + kLineHeight}, kLeftText);
    y += kLineHeight + 8;
    context->setFontColor({40, 40, 40, 255});
    for (const std::string& line : lines) {
        context->drawString(line.c_str(), {panel.left + kMargin - 2, y, panel.right - kMargin, y + kLineHeight}, kLeftText);
        y += kLineHeight;
    }

    context->setFillColor({250, 250, 250, 255});
    context->fillRect(button);
    context->setFrameColor({90, 90, 90, 255});
    context->drawRect(button);
    context->setFontColor({0, 0, 0, 255});
    context->drawString("OK", button, kCenterText);
}

CMouseEventResult MessageView::onMouseDown(CPoint& where, const long& buttons)
{
    // Only a left press inside OK closes the message, yet every press is reported handled, with no
    // move or up events wanted.
    if ((buttons & kLButton) && button.pointInside(where) && frame)
        frame->setModalView(nullptr);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

}  // namespace tolvaren
