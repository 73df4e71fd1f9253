// The display connection that the frame windows of a thread share. An X server serves a few
// hundred clients at most, and a host may show many editors at once. The events read from it go
// into a queue per window, so that each window handles its own at its own editor's idle; and the
// connection may break (the server gone, or our client killed) without ending the host.
#pragma once

#include <X11/Xlib.h>

#include <deque>
#include <map>
#include <memory>

namespace platform {

class X11Connection {
public:
    // The thread's connection, opened when it has none or the last one broke; null when there is
    // no display to open.
    static std::shared_ptr<X11Connection> ofThisThread();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return handle; }

    // Set once the connection broke (in a call of ours under an X11IoGuard): nothing arrives any
    // more and requests go nowhere.
    bool lost() const { return broken; }

    // Starts and ends a window's queue; the events of a window without one are dropped.
    void listen(Window window);
    void forget(Window window);

    // Reads what has arrived, without waiting, into the windows' queues.
    void read();
    // Waits for the next event of any window, for a caller that reads on its own (a menu); false
    // once the connection is lost.
    bool wait(XEvent& event);
    // Puts an event the caller read into its window's queue.
    void route(XEvent& event);

    // Takes the window's next event, or only looks at it; false when its queue is empty.
    bool next(Window window, XEvent& event);
    bool peek(Window window, XEvent& event) const;

private:
    explicit X11Connection(Display* display);
    static void exited(Display* display, void* connection);

    Display* const handle;
    bool broken = false;
    std::map<Window, std::deque<XEvent>> queues;
};

}  // namespace platform
