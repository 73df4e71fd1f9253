/*
 * Set operations on the half-open rectangles: an intersection with no overlap collapses to the
 * default all-zero rect, a union ignores an empty operand, and offset moves all four edges in
 * place.
 */
#include "gui/GuiTypes.h"

#include <algorithm>

CRect CRect::intersected(const CRect& other) const
{
    CRect result(std::max(left, other.left), std::max(top, other.top),
                 std::min(right, other.right), std::min(bottom, other.bottom));
    // Disjoint {0,0,5,5} and {10,10,20,20} give {10,10,5,5}, which isEmpty rejects, so the caller
    // gets {0,0,0,0}.
    if (result.isEmpty())
        return {};
    return result;
}

CRect CRect::united(const CRect& other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

CRect& CRect::offset(CCoord x, CCoord y)
{
    left += x;
    right += x;
    top += y;
    bottom += y;
    return *this;
}
