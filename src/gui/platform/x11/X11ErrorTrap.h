// Keeps the X errors of our own requests away from the host.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// While it lives, the errors of one display go nowhere and the errors of every other display go
// to the handler that was there before, so that a failed request of ours (on a window the host
// destroyed under us) never reaches the host's handler. It synchronises before it puts the
// previous handler back, so every error our requests caused has arrived by then.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether a request of our display failed so far.
    bool failed();

private:
    static int handle(Display* display, XErrorEvent* error);

    Display* display;
    XErrorHandler previousHandler;
    X11ErrorTrap* outer;
    bool errorSeen = false;
};

}  // namespace platform
