// A control that, clicked, shows an image over the window as the frame's modal view until the
// image is clicked; it reports 1 when the image opens and 0 when it closes, and draws nothing.
#pragma once

#include "gui/CControl.h"

class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                  const CRect& toDisplay, const CPoint& offset);
    ~CSplashScreen() override;

    void draw(CDrawContext*) override {}
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    // Closes the image.
    void unSplash();

private:
    class SplashView;

    SplashView* splashView;
};
