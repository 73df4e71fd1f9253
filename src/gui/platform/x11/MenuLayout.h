// How a popup menu looks: where its items lie and its pixels, drawn with the widget layer's
// context and font. Kept apart from the X calls, whose names clash with the widget layer's.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/platform/Platform.h"

namespace platform {

// Where each item of a menu lies: columns side by side, each up to itemsPerColumn items long
// (0: no limit) or broken where an item asks, a border of one unit round them and a rule between
// columns. Laid out in units of the window it opens from, and measured in menu pixels at that
// window's scale.
class MenuLayout {
public:
    static constexpr int kItemHeight = 19;
    static constexpr int kSeparatorHeight = 7;

    MenuLayout(const std::vector<MenuItem>& items, int itemsPerColumn, float scale = 1.0f);

    float scale() const { return pixelsPerUnit; }
    // In pixels.
    int width() const { return totalWidth; }
    int height() const { return totalHeight; }
    CRect itemRect(size_t index) const;
    // The item under a point in pixels, or -1 (also for a point on a separator, a disabled item
    // or between columns).
    int itemAt(CPoint where) const;

    // In units, for drawing.
    const CRect& itemUnits(size_t index) const { return rects[index]; }
    int widthInUnits() const { return unitWidth; }
    int heightInUnits() const { return unitHeight; }
    // The rules between columns, as x positions in units.
    const std::vector<int>& columnRules() const { return rules; }
    // The room left of the titles for check marks.
    int textLeft() const { return textPadding; }

private:
    const std::vector<MenuItem>& items;
    float pixelsPerUnit;
    std::vector<CRect> rects;
    std::vector<int> rules;
    int textPadding = 0;
    int unitWidth = 0;
    int unitHeight = 0;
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
