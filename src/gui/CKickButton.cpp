/*
 * A momentary button: a left press sets its value to 1, and moves during the drag set it to 1 or 0
 * by whether the pointer is inside. The release reports 1 then 0 when it lands inside, and 0 alone
 * when it lands outside. The value picks which image of the bitmap is drawn.
 */
#include "gui/CKickButton.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag,
                         CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset)
{
}

void CKickButton::draw(CDrawContext* context)
{
    if (!background)
        return;
    // A value of 0.5 or more shows the pressed image, which lies heightOfOneImage below the
    // offset.
    CCoord image = getValue() >= 0.5f ? heightOfOneImage : 0;
    context->drawBitmap(*background, size, {offset.h, offset.v + image});
}

CMouseEventResult CKickButton::onMouseDown(CPoint&, const long& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    setValue(1.0f);
    invalid();
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const long&)
{
    setValue(size.pointInside(where) ? 1.0f : 0.0f);
    // Redrawn only when setting the value marked the button dirty.
    if (isDirty())
        invalid();
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const long&)
{
    if (size.pointInside(where)) {
        setValue(1.0f);
        reportValue();
    }
    // Always ends at 0, so a release outside still reports 0.
    setValue(0.0f);
    reportValue();
    invalid();
    endEdit();
    return kMouseEventHandled;
}
