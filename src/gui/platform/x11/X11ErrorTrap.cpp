#include "gui/platform/x11/X11ErrorTrap.h"

namespace platform {

namespace {

// Traps and guards nest (a menu inside a window's call); Xlib's handlers are one per process and
// take no context, so the innermost of each is found here. Editors live on the host's one UI
// thread.
X11ErrorTrap* innermost = nullptr;
X11IoGuard* innermostGuard = nullptr;

}  // namespace

X11IoGuard::X11IoGuard(Display* display) : display(display), outer(innermostGuard)
{
    innermostGuard = this;
    previousHandler = XSetIOErrorHandler(&X11IoGuard::handle);
}

X11IoGuard::~X11IoGuard()
{
    XSetIOErrorHandler(previousHandler);
    innermostGuard = outer;
}

int X11IoGuard::handle(Display* display)
{
    bool ours = false;
    for (X11IoGuard* guard = innermostGuard; guard; guard = guard->outer) {
        if (guard->display == display) {
            guard->connectionLost = true;
            ours = true;
        }
    }
    // Returning lets Xlib go on to the display's exit handler, which returns as well.
    if (ours)
        return 0;
    // Not ours (another thread of the host's): the handler the outermost guard replaced.
    X11IoGuard* outermost = innermostGuard;
    while (outermost && outermost->outer)
        outermost = outermost->outer;
    if (outermost && outermost->previousHandler)
        return outermost->previousHandler(display);
    return 0;
}

X11ErrorTrap::X11ErrorTrap(Display* display) : io(display), display(display), outer(innermost)
{
    // No earlier request of ours can still fail: every one was made under a trap.
    innermost = this;
    previousHandler = XSetErrorHandler(&X11ErrorTrap::handle);
}

X11ErrorTrap::~X11ErrorTrap()
{
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    innermost = outer;
}

bool X11ErrorTrap::failed()
{
    XSync(display, False);
    return errorSeen || io.lost();
}

int X11ErrorTrap::handle(Display* display, XErrorEvent* error)
{
    for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
        if (trap->display == display) {
            trap->errorSeen = true;
            return 0;
        }
    }
    // Not ours: the handler the outermost trap replaced is the host's.
    X11ErrorTrap* outermost = innermost;
    while (outermost && outermost->outer)
        outermost = outermost->outer;
    if (outermost && outermost->previousHandler)
        return outermost->previousHandler(display, error);
    return 0;
}

}  // namespace platform
