/*
 * Shows an image as the frame's modal view. The control makes one image view at construction and
 * keeps it for its whole life. A click on the control opens the image, and a click on the image
 * calls back unSplash to close it. Opening and closing are each reported only when the frame's
 * modal view really changes.
 */
#include "gui/CSplashScreen.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"

// The image itself: any left click on it closes it.
class CSplashScreen::SplashView : public CView {
public:
    SplashView(CSplashScreen& owner, const CRect& size, CBitmap* bitmap, const CPoint& offset)
        : CView(size), owner(owner), bitmap(bitmap), offset(offset)
    {
    }

    void draw(CDrawContext* context) override
    {
        if (bitmap)
            context->drawBitmap(*bitmap, size, offset);
    }

    CMouseEventResult onMouseDown(CPoint&, const long& buttons) override
    {
        if (!(buttons & kLButton))
            return kMouseEventNotHandled;
        owner.unSplash();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }

private:
    CSplashScreen& owner;
    CBitmap* bitmap;
    CPoint offset;
};

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, long tag,
                             CBitmap* background, const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag, background),
      splashView(new SplashView(*this, toDisplay, background, offset))
{
}

CSplashScreen::~CSplashScreen()
{
    // A frame still showing the image holds its own reference; it must not call back into us.
    if (splashView->getFrame() && splashView->getFrame()->getModalView() == splashView)
        splashView->getFrame()->setModalView(nullptr);
    // Drops the reference taken at construction; the view is deleted here unless the frame still
    // holds one of its own.
    splashView->forget();
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const long& buttons)
{
    if (!(buttons & kLButton) || !frame)
        return kMouseEventNotHandled;
    // The value is set and reported only when the frame accepted the view, so a refused open sends
    // no 1.
    if (frame->setModalView(splashView)) {
        setValue(1.0f);
        reportValue();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::unSplash()
{
    CFrame* shownIn = splashView->getFrame();
    // Closes and reports 0 only while the image is still the frame's modal view, so a second call
    // does nothing.
    if (!shownIn || shownIn->getModalView() != splashView)
        return;
    shownIn->setModalView(nullptr);
    setValue(0.0f);
    reportValue();
}
