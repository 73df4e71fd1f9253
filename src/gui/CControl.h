// A view with a value from 0 to 1 and a tag that it reports to its listener. The value may be set
// from any thread (the plug-in pushes parameter values from wherever the host calls it).
#pragma once

#include <atomic>

#include "gui/CView.h"

class CBitmap;
class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background);
    ~CControl() override;

    // Stores the value and marks the control for redrawing when it changed.
    virtual void setValue(float value);
    float getValue() const { return value.load(std::memory_order_relaxed); }
    void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    float getDefaultValue() const { return defaultValue; }
    // Keeps the value within 0 to 1.
    void bounceValue();

    long getTag() const { return tag; }
    CControlListener* getListener() const { return listener; }
    void setListener(CControlListener* newListener) { listener = newListener; }
    CBitmap* getBackground() const { return background; }

    // Brackets a user's change: makes the control the focus view and tells the host.
    virtual void beginEdit();
    virtual void endEdit();

protected:
    // Tells the listener, if there is one.
    void reportValue();

    CControlListener* listener;
    long tag;
    CBitmap* background;
    float defaultValue = 0.5f;
    // What one wheel step or arrow key adds.
    float wheelInc = 0.1f;

private:
    std::atomic<float> value{0.0f};
};
