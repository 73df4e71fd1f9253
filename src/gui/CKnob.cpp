/*
 * Knob controls. A left drag either follows the pointer's angle around the centre or adds straight
 * travel (right and up) to the value held at the start of the stretch. Wheel and arrow keys step
 * the value by wheelInc, or a tenth of it with Shift, each step wrapped in its own beginEdit and
 * endEdit. The value is kept within 0 to 1, and changeTo reports only real changes. CAnimKnob
 * shows the value as one image chosen from a vertical strip.
 */
#include "gui/CKnob.h"

#include <cmath>

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The pointer's travel: from 225 degrees (about seven o'clock) clockwise over 270 degrees.
constexpr float kStartAngle = 1.25f * kPi;
constexpr float kSweep = 1.5f * kPi;

float clamped(float value)
{
    // A NaN fails the test and becomes 0.
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

void CKnob::draw(CDrawContext* context)
{
    if (background)
        context->drawBitmap(*background, size, {0, 0});
}

float CKnob::valueFromPoint(const CPoint& where) const
{
    // dy is turned so that up is positive, giving atan2 its usual counterclockwise angle from
    // three o'clock.
    float dx = where.h - (size.left + size.right) / 2.0f;
    float dy = (size.top + size.bottom) / 2.0f - where.v;
    float angle = std::atan2(dy, dx);
    // Clockwise distance from the start, 0 to 2 pi; the gap at the bottom goes to the nearer end.
    float travelled = std::fmod(kStartAngle - angle + 4 * kPi, 2 * kPi);
    // Pointer straight up: angle 0.5π gives 0.75π travelled, so the value is 0.5; pointer at three
    // o'clock gives 1.25π / 1.5π, about 0.83.
    if (travelled <= kSweep)
        return travelled / kSweep;
    // Within the gap, travel below 1.75π (the gap's middle) gives 1 and anything further gives 0;
    // straight down is exactly 1.75π, so it gives 0.
    return travelled < kSweep + (2 * kPi - kSweep) / 2 ? 1.0f : 0.0f;
}

void CKnob::changeTo(float newValue)
{
    float previous = getValue();
    setValue(clamped(newValue));
    // Compared after clamping, so a drag past an end reports once and then stays quiet.
    if (getValue() != previous)
        reportValue();
}

void CKnob::startTracking(const CPoint& where, long buttons)
{
    firstPoint = where;
    entryValue = clamped(getValue());
    trackedButtons = buttons;
    // With zoom factor 10 and Shift held, the full range takes 2000 pixels of travel instead of
    // 200.
    range = (buttons & kShift) ? kRange * zoomFactor : kRange;
    bool linear = getFrame() && getFrame()->getKnobMode() == kLinearMode;
    // Alt inverts the process-wide mode for this stretch only.
    circular = (buttons & kAlt) ? linear : !linear;
}

CMouseEventResult CKnob::onMouseDown(CPoint& where, const long& buttons)
{
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    beginEdit();
    // Control with the left button alone resets the knob to its default value; any other button or
    // modifier held as well means a normal drag.
    if ((buttons & (kLButton | kShift | kControl | kAlt | kApple | kRButton | kMButton)) ==
        (kLButton | kControl)) {
        setValue(getDefaultValue());
        reportValue();
        endEdit();
        // The edit ends here, and this result keeps the frame from giving this knob the drag.
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    startTracking(where, buttons);
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint&, const long&)
{
    endEdit();
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint& where, const long& buttons)
{
    // The frame forwards moves with whatever buttons are down, so moves without the left button
    // change nothing.
    if (!(buttons & kLButton))
        return kMouseEventHandled;
    // A modifier pressed or let go during the drag starts a new stretch from here.
    if (buttons != trackedButtons)
        startTracking(where, buttons);
    if (circular) {
        float target = valueFromPoint(where);
        // Crossing the gap at the bottom would jump from one end to the other: stay at the end.
        if (std::fabs(target - getValue()) > 0.5f)
            target = getValue() < 0.5f ? 0.0f : 1.0f;
        changeTo(target);
    } else {
        // Right and up both add. For example, 50 pixels right and 30 up give 80 / 200 = 0.4 added
        // to the starting value.
        float travel = static_cast<float>((where.h - firstPoint.h) + (firstPoint.v - where.v));
        changeTo(entryValue + travel / range);
    }
    return kMouseEventHandled;
}

bool CKnob::onWheel(const CPoint&, const float& distance, const long& buttons)
{
    if (!getMouseEnabled())
        return false;
    float step = (buttons & kShift) ? wheelInc * 0.1f : wheelInc;
    float previous = getValue();
    // Compared with the raw previous value, so a value found outside 0 to 1 is pulled back in and
    // reported.
    float target = clamped(clamped(previous) + distance * step);
    if (target != previous) {
        beginEdit();
        setValue(target);
        reportValue();
        endEdit();
    }
    return true;
}

long CKnob::onKeyDown(VstKeyCode& keyCode)
{
    float direction = 0;
    switch (keyCode.virt) {
    case VKEY_UP:
    case VKEY_RIGHT:
        direction = 1;
        break;
    case VKEY_DOWN:
    case VKEY_LEFT:
        direction = -1;
        break;
    default:
        // Keys other than the arrows are left unhandled (-1). Arrow keys answer 1 even when the
        // knob is already at its end.
        return -1;
    }
    float step = (keyCode.modifier & MODIFIER_SHIFT) ? wheelInc * 0.1f : wheelInc;
    float previous = getValue();
    float target = clamped(clamped(previous) + direction * step);
    if (target != previous) {
        beginEdit();
        setValue(target);
        reportValue();
        endEdit();
    }
    return 1;
}

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      offset(offset)
{
    // When the bitmap holds at least one image, the count comes from its height: 640 high with 64
    // per image gives 10, replacing the count passed in.
    if (background && heightOfOneImage > 0 && background->getHeight() >= heightOfOneImage)
        this->subPixmaps = background->getHeight() / heightOfOneImage;
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (!background || subPixmaps < 1)
        return;
    // Truncated, so with 10 images a value of 0.5 shows image 4 (from 4.5), and the last image
    // shows only at 1.
    long image = static_cast<long>(clamped(getValue()) * (subPixmaps - 1));
    context->drawBitmap(*background, size, {offset.h, offset.v + static_cast<CCoord>(image) * heightOfOneImage});
}
