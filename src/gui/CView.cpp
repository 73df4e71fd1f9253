/*
 * Gives every view do-nothing defaults: it draws nothing and leaves each mouse, wheel and key
 * event unhandled.
 */
#include "gui/CView.h"

#include "gui/CFrame.h"

CView::CView(const CRect& size) : size(size) {}

void CView::draw(CDrawContext*) {}

CMouseEventResult CView::onMouseDown(CPoint&, const long&) { return kMouseEventNotHandled; }

CMouseEventResult CView::onMouseUp(CPoint&, const long&) { return kMouseEventNotHandled; }

CMouseEventResult CView::onMouseMoved(CPoint&, const long&) { return kMouseEventNotHandled; }

bool CView::onWheel(const CPoint&, const float&, const long&) { return false; }

long CView::onKeyDown(VstKeyCode&) { return -1; }

long CView::onKeyUp(VstKeyCode&) { return -1; }

void CView::invalid()
{
    // The redraw asked for now covers any pending dirty mark; without a frame, only the mark is
    // cleared.
    setDirty(false);
    if (frame)
        frame->invalidRect(size);
}
