/*
 * Keeps the control's value atomic, holds a reference on its background bitmap while the control
 * lives, and sends edit brackets through the frame and changes to the listener.
 */
#include "gui/CControl.h"

#include "gui/CBitmap.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag), background(background)
{
    if (background)
        background->remember();
}

CControl::~CControl()
{
    if (background)
        background->forget();
}

void CControl::setValue(float newValue)
{
    // Exchanging returns the old value in the same step, so only a real change marks the view
    // dirty.
    if (value.exchange(newValue, std::memory_order_relaxed) != newValue)
        setDirty(true);
}

void CControl::bounceValue()
{
    float current = getValue();
    if (current > 1.0f)
        setValue(1.0f);
    else if (current < 0.0f)
        setValue(0.0f);
}

void CControl::beginEdit()
{
    if (frame) {
        frame->setFocusView(this);
        frame->beginEdit(tag);
    }
}

void CControl::endEdit()
{
    if (frame)
        frame->endEdit(tag);
}

void CControl::reportValue()
{
    if (listener)
        listener->valueChanged(this);
}
