// Keeps the X errors of our own requests, and the loss of our own connection, away from the host.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// While it lives, a connection of ours that breaks returns control to us instead of ending the
// process: Xlib's handler for a broken connection is one per process and exits by default,
// whoever's connection it was. The host's handler is put back when the guard goes, and hears of
// every other display meanwhile. Only for displays whose own exit handler returns (the ones
// X11Connection opens), since Xlib calls that one next.
class X11IoGuard {
public:
    explicit X11IoGuard(Display* display);
    ~X11IoGuard();
    X11IoGuard(const X11IoGuard&) = delete;
    X11IoGuard& operator=(const X11IoGuard&) = delete;

    // Whether the connection broke while the guard lived.
    bool lost() const { return connectionLost; }

private:
    static int handle(Display* display);

    Display* display;
    XIOErrorHandler previousHandler;
    X11IoGuard* outer;
    bool connectionLost = false;
};

// While it lives, the errors of one display go nowhere and the errors of every other display go
// to the handler that was there before, so that a failed request of ours (on a window the host
// destroyed under us) never reaches the host's handler. It synchronises before it puts the
// previous handler back, so every error our requests caused has arrived by then. It guards the
// connection as X11IoGuard does.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether a request of our display failed so far, or its connection broke.
    bool failed();

private:
    static int handle(Display* display, XErrorEvent* error);

    X11IoGuard io;
    Display* display;
    XErrorHandler previousHandler;
    X11ErrorTrap* outer;
    bool errorSeen = false;
};

}  // namespace platform
