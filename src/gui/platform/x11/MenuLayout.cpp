/*
 * Lays out a popup menu in units and draws it. MenuLayout cuts the items into columns, sizes each
 * column to its widest title, stacks item rectangles down it and scales the whole to pixels;
 * itemAt maps a pixel point back through the same rectangles. MenuCanvas repaints the whole menu
 * from those rectangles into its own pixel array on each draw. Both keep references, so the items
 * and the layout must outlive them.
 */
#include "gui/platform/x11/MenuLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gui/CDrawContext.h"
#include "gui/Font.h"

namespace platform {

namespace {

constexpr int kTextPaddingLeft = 10;
// Where a menu has checked items, their titles move right to make room for the marks.
constexpr int kCheckedPaddingLeft = 22;
constexpr int kTextPaddingRight = 18;
constexpr int kMinimumColumnWidth = 90;
const CColor kBackground{244, 244, 244, 255};
const CColor kBorder{138, 138, 138, 255};
const CColor kRule{207, 207, 207, 255};
const CColor kHighlight{61, 125, 216, 255};
const CColor kText{0, 0, 0, 255};
const CColor kHighlightedText{255, 255, 255, 255};
const CColor kDisabledText{128, 128, 128, 255};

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

MenuLayout::MenuLayout(const std::vector<MenuItem>& items, int itemsPerColumn, float scale)
    : items(items), pixelsPerUnit(scale)
{
    // A limit of 0 or less puts every item in one column, broken only where an item asks.
    const size_t perColumn = itemsPerColumn > 0 ? static_cast<size_t>(itemsPerColumn)
                                                : std::max<size_t>(items.size(), 1);
    textPadding = std::any_of(items.begin(), items.end(), [](const MenuItem& item) { return item.checked; })
                      ? kCheckedPaddingLeft
                      : kTextPaddingLeft;
    rects.resize(items.size());
    int left = 1;
    int bottom = 1;
    // Each pass takes one column, first to end. A break on an item ends the column before it, so a
    // break on a column's first item changes nothing. For example, 5 items at 2 per column give
    // columns 0-1, 2-3 and 4.
    for (size_t first = 0, end = 0; first < items.size(); first = end) {
        end = first + 1;
        while (end < items.size() && end - first < perColumn && !items[end].columnBreak)
            ++end;
        // A title 80 units wide without checks needs 10 + 80 + 18 = 108 units, over the 90
        // minimum; separators do not count.
        int columnWidth = kMinimumColumnWidth;
        for (size_t i = first; i < end; ++i)
            if (!items[i].separator)
                columnWidth = std::max(columnWidth,
                                       textPadding + textWidth(items[i].title) +
                                           kTextPaddingRight);
        // Columns of 90 and 100 lie at 1-91 and 92-192, with the rule at 91.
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
    // This adds one unit of border at the right and bottom to match the start at 1. The example
    // gives 193 units, and at scale 1.5 lround makes 289.5 into 290 pixels. With no items the menu
    // is 2 by 2 units, border alone.
    unitWidth = left + 1;
    unitHeight = bottom + 1;
    totalWidth = static_cast<int>(std::lround(unitWidth * scale));
    totalHeight = static_cast<int>(std::lround(unitHeight * scale));
}

CRect MenuLayout::itemRect(size_t index) const
{
    // Converts through a context of the same pixel size and scale the canvas draws with.
    return CDrawContext(nullptr, totalWidth, totalHeight, pixelsPerUnit).toPixels(rects[index]);
}

int MenuLayout::itemAt(CPoint where) const
{
    // The first rectangle holding the point decides; the border and rules fall through to -1.
    for (size_t i = 0; i < rects.size(); ++i)
        if (itemRect(i).pointInside(where))
            return items[i].separator || items[i].disabled ? -1 : static_cast<int>(i);
    return -1;
}

MenuCanvas::MenuCanvas(const MenuLayout& layout, const std::vector<MenuItem>& items)
    : layout(layout), items(items), pixels(static_cast<size_t>(layout.width()) * layout.height())
{
}

PixelBuffer MenuCanvas::draw(int highlighted)
{
    const int w = layout.widthInUnits();
    const int h = layout.heightInUnits();
    CDrawContext context(pixels.data(), layout.width(), layout.height(), layout.scale());
    context.setClipRect({0, 0, w, h});
    // The background laid inside the border fill leaves one unit of border on each side.
    fill(context, {0, 0, w, h}, kBorder);
    fill(context, {1, 1, w - 1, h - 1}, kBackground);
    for (int x : layout.columnRules())
        fill(context, {x, 1, x + 1, h - 1}, kRule);
    for (size_t i = 0; i < items.size(); ++i) {
        const CRect& r = layout.itemUnits(i);
        if (items[i].separator) {
            int middle = r.top + r.height() / 2;
            fill(context, {r.left + 4, middle, r.right - 4, middle + 1}, kRule);
            continue;
        }
        bool lit = static_cast<int>(i) == highlighted;
        if (lit)
            fill(context, r, kHighlight);
        // The highlight wins over the disabled colour.
        const CColor& ink = lit ? kHighlightedText : items[i].disabled ? kDisabledText : kText;
        if (items[i].checked) {
            // A round mark, as small menus of the desktops show a choice.
            const int middle = r.top + r.height() / 2;
            context.setFontColor(ink);
            // The mark is centred in a box 16 units tall from 4 units in to 2 short of the title,
            // which makes it 16 units wide when checks set the padding to 22.
            context.drawString("\xE2\x97\x8F", {r.left + 4, middle - 8, r.left + 4 + layout.textLeft() - 6, middle + 8},
                               kCenterText);
        }
        context.setFontColor(ink);
        // The context keeps a little air of its own at the left of a text.
        context.drawString(items[i].title.c_str(),
                           {r.left + layout.textLeft() - 2, r.top, r.right, r.bottom}, kLeftText);
    }
    return {pixels.data(), layout.width(), layout.height()};
}

}  // namespace platform
