// How a popup menu looks: where its items lie and its pixels, drawn with the widget layer's
// context and font. Kept apart from the X calls, whose names clash with the widget layer's.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/platform/Platform.h"

namespace platform {

// Where each item of a menu lies, in menu pixels: columns side by side, each itemsPerColumn
// items long (0: one column), a one-pixel border round them and a rule between columns.
class MenuLayout {
public:
    static constexpr int kItemHeight = 19;
    static constexpr int kSeparatorHeight = 7;

    MenuLayout(const std::vector<MenuItem>& items, int itemsPerColumn);

    int width() const { return totalWidth; }
    int height() const { return totalHeight; }
    const CRect& itemRect(size_t index) const { return rects[index]; }
    // The item under a point, or -1 (also for a point on a separator or between columns).
    int itemAt(CPoint where) const;
    // The rules between columns, as x positions.
    const std::vector<int>& columnRules() const { return rules; }

private:
    const std::vector<MenuItem>& items;
    std::vector<CRect> rects;
    std::vector<int> rules;
    int totalWidth = 0;
    int totalHeight = 0;
};

// The menu's pixels, drawn whole: a menu is small and redrawn only when the highlight moves.
class MenuCanvas {
public:
    MenuCanvas(const MenuLayout& layout, const std::vector<MenuItem>& items);

    // Draws the menu with one item lit (-1: none) and answers its pixels.
    PixelBuffer draw(int highlighted);

private:
    const MenuLayout& layout;
    const std::vector<MenuItem>& items;
    std::vector<uint32_t> pixels;
};

}  // namespace platform
