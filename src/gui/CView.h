// A rectangle of the window that draws itself and may answer the mouse and keys. Views are
// reference counted; the frame holds one reference to each view it shows.
#pragma once

#include <atomic>
#include <string>

#include "gui/CReferenceCounter.h"
#include "gui/GuiTypes.h"
#include "host/VstInterface.h"

class CDrawContext;
class CFrame;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override = default;

    virtual void draw(CDrawContext* context);

    virtual CMouseEventResult onMouseDown(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const long& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const long& buttons);
    virtual bool onWheel(const CPoint& where, const float& distance, const long& buttons);
    // 1 when the key was used, -1 when not.
    virtual long onKeyDown(VstKeyCode& keyCode);
    virtual long onKeyUp(VstKeyCode& keyCode);
    // The frame took the focus view status away.
    virtual void looseFocus() {}
    // Text from the clipboard that this view asked for as the focus view.
    virtual void onPaste(const std::string&) {}

    // Marks the view for redrawing at the frame's next idle; safe from any thread.
    virtual void setDirty(bool state = true) { dirty.store(state, std::memory_order_relaxed); }
    bool isDirty() const { return dirty.load(std::memory_order_relaxed); }
    // Redraws the view's area now (user-interface thread only).
    void invalid();

    const CRect& getViewSize() const { return size; }
    void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }

    CFrame* getFrame() const { return frame; }
    bool isAttached() const { return frame != nullptr; }
    // Called by the frame when it starts and stops showing the view.
    virtual void attached(CFrame* parent) { frame = parent; }
    virtual void removed() { frame = nullptr; }

protected:
    CRect size;
    CFrame* frame = nullptr;

private:
    std::atomic<bool> dirty{false};
    bool mouseEnabled = true;
};
