#include "gui/platform/x11/X11ErrorTrap.h"

namespace platform {

namespace {

// Traps nest (a menu inside a window's call); Xlib's handler is one per process and takes no
// context, so the innermost trap is found here. Editors live on the host's one UI thread.
X11ErrorTrap* innermost = nullptr;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display), outer(innermost)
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
    return errorSeen;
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
