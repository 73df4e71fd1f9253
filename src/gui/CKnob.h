// A rotary control that follows the mouse (straight or around its centre, as the process-wide knob
// mode says; Alt gives the other way), the wheel and the arrow keys.
#pragma once

#include "gui/CControl.h"

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const long& buttons) override;
    long onKeyDown(VstKeyCode& keyCode) override;

    // How many times finer a straight drag becomes with Shift held.
    void setZoomFactor(float factor) { zoomFactor = factor; }
    float getZoomFactor() const { return zoomFactor; }

    // Pixels of straight mouse travel for the whole range.
    static constexpr float kRange = 200.0f;

protected:
    // The value a pointer angle stands for: 0 at about seven o'clock, 1 at about five.
    float valueFromPoint(const CPoint& where) const;
    // Sets the value kept within 0 to 1 and reports it when it changed.
    void changeTo(float newValue);

private:
    void startTracking(const CPoint& where, long buttons);

    float zoomFactor = 1.0f;
    CPoint firstPoint;
    float entryValue = 0;
    long trackedButtons = 0;
    float range = kRange;
    bool circular = false;
};

// A knob drawn from a strip of images, one per step of its value, the minimum at the top.
class CAnimKnob : public CKnob {
public:
    CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset);

    void draw(CDrawContext* context) override;

private:
    long subPixmaps;
    CCoord heightOfOneImage;
    CPoint offset;
};
