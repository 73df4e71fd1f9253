#include "gui/platform/x11/MenuLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gui/CDrawContext.h"
#include "gui/Font.h"

namespace platform {

namespace {

constexpr int kTextPaddingLeft = 10;
constexpr int kTextPaddingRight = 18;
constexpr int kMinimumColumnWidth = 90;
const CColor kBackground{244, 244, 244, 255};
const CColor kBorder{138, 138, 138, 255};
const CColor kRule{207, 207, 207, 255};
const CColor kHighlight{61, 125, 216, 255};
const CColor kText{0, 0, 0, 255};
const CColor kHighlightedText{255, 255, 255, 255};

int textWidth(const std::string& text)
{
    return static_cast<int>(std::ceil(Font::normal().textWidth(text.c_str())));
}

void fill(CDrawContext& context, const CRect& area, const CColor& colour)
{
    context.setFillColor(colour);
    context.fillRect(area);
}

}  // namespace

MenuLayout::MenuLayout(const std::vector<MenuItem>& items, int itemsPerColumn) : items(items)
{
    const size_t perColumn = itemsPerColumn > 0 ? static_cast<size_t>(itemsPerColumn)
                                                : std::max<size_t>(items.size(), 1);
    rects.resize(items.size());
    int left = 1;
    int bottom = 1;
    for (size_t first = 0; first < items.size(); first += perColumn) {
        const size_t end = std::min(items.size(), first + perColumn);
        int columnWidth = kMinimumColumnWidth;
        for (size_t i = first; i < end; ++i)
            if (!items[i].separator)
                columnWidth = std::max(columnWidth,
                                       kTextPaddingLeft + textWidth(items[i].title) +
                                           kTextPaddingRight);
        if (first > 0) {
            rules.push_back(left);
            ++left;
        }
        int top = 1;
        for (size_t i = first; i < end; ++i) {
            int height = items[i].separator ? kSeparatorHeight : kItemHeight;
            rects[i] = {left, top, left + columnWidth, top + height};
            top += height;
        }
        bottom = std::max(bottom, top);
        left += columnWidth;
    }
    totalWidth = left + 1;
    totalHeight = bottom + 1;
}

int MenuLayout::itemAt(CPoint where) const
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].pointInside(where))
            return items[i].separator ? -1 : static_cast<int>(i);
    return -1;
}

MenuCanvas::MenuCanvas(const MenuLayout& layout, const std::vector<MenuItem>& items)
    : layout(layout), items(items), pixels(static_cast<size_t>(layout.width()) * layout.height())
{
}

PixelBuffer MenuCanvas::draw(int highlighted)
{
    const int w = layout.width();
    const int h = layout.height();
    CDrawContext context(pixels.data(), w, h);
    context.setClipRect({0, 0, w, h});
    fill(context, {0, 0, w, h}, kBorder);
    fill(context, {1, 1, w - 1, h - 1}, kBackground);
    for (int x : layout.columnRules())
        fill(context, {x, 1, x + 1, h - 1}, kRule);
    for (size_t i = 0; i < items.size(); ++i) {
        const CRect& r = layout.itemRect(i);
        if (items[i].separator) {
            int middle = r.top + r.height() / 2;
            fill(context, {r.left + 4, middle, r.right - 4, middle + 1}, kRule);
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted;
        if (lit)
            fill(context, r, kHighlight);
        context.setFontColor(lit ? kHighlightedText : kText);
        // The context keeps a little air of its own at the left of a text.
        context.drawString(items[i].title.c_str(),
                           {r.left + kTextPaddingLeft - 2, r.top, r.right, r.bottom}, kLeftText);
    }
    return {pixels.data(), w, h};
}

}  // namespace platform
