// Geometry, colours and the constants that every view and control shares.
#pragma once

#include <cstdint>

using CCoord = int;

struct CPoint {
    CCoord h = 0;
    CCoord v = 0;

    constexpr CPoint() = default;
    constexpr CPoint(CCoord h, CCoord v) : h(h), v(v) {}
    bool operator==(const CPoint& other) const { return h == other.h && v == other.v; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

// Edges are left/top inclusive and right/bottom exclusive, so width is right - left.
struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    CRect() = default;
    CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& where) const
    {
        return where.h >= left && where.h < right && where.v >= top && where.v < bottom;
    }
    bool rectOverlap(const CRect& other) const { return !intersected(other).isEmpty(); }
    CRect intersected(const CRect& other) const;
    CRect united(const CRect& other) const;
    CRect& offset(CCoord x, CCoord y);
    bool operator==(const CRect& other) const
    {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    bool operator!=(const CRect& other) const { return !(*this == other); }
};

struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    bool operator==(const CColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
};

// Mouse button and modifier state, as passed to every mouse handler.
enum CButton : long {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7,
    kDoubleClick = 1 << 8,
};

enum CMouseEventResult {
    kMouseEventNotHandled = 0,
    kMouseEventHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

enum CHoriTxtAlign {
    kLeftText = 0,
    kCenterText,
    kRightText,
};

// How knobs follow a drag; one mode for the whole process.
enum CKnobMode {
    kCircularMode = 0,
    kRelativCircularMode,
    kLinearMode,
};

enum CFontId {
    kNormalFont = 0,
};
