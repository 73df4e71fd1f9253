#include "gui/platform/x11/X11Connection.h"

#include <poll.h>

#include "gui/platform/x11/X11ErrorTrap.h"

namespace platform {

namespace {

// Held only by the windows: the connection closes with the last of them.
thread_local std::weak_ptr<X11Connection> threadConnection;

}  // namespace

std::shared_ptr<X11Connection> X11Connection::ofThisThread()
{
    std::shared_ptr<X11Connection> connection = threadConnection.lock();
    if (connection && !connection->lost())
        return connection;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    connection.reset(new X11Connection(display));
    threadConnection = connection;
    return connection;
}

X11Connection::X11Connection(Display* display) : handle(display)
{
    // Xlib calls this after the process-wide handler; by default it ends the process.
    XSetIOErrorExitHandler(handle, &X11Connection::exited, this);
}

X11Connection::~X11Connection()
{
    X11IoGuard guard(handle);
    XCloseDisplay(handle);
}

void X11Connection::exited(Display*, void* connection)
{
    static_cast<X11Connection*>(connection)->broken = true;
}

void X11Connection::listen(Window window)
{
    queues[window];
}

void X11Connection::forget(Window window)
{
    queues.erase(window);
}

void X11Connection::read()
{
    X11IoGuard guard(handle);
    // Once XPending counts an event, XNextEvent takes it from Xlib's queue without reading;
    // reading from a broken connection with nothing queued would crash inside Xlib.
    while (!broken && XPending(handle) > 0) {
        XEvent event;
        XNextEvent(handle, &event);
        route(event);
    }
}

bool X11Connection::wait(XEvent& event)
{
    X11IoGuard guard(handle);
    while (!broken) {
        if (XPending(handle) > 0) {
            XNextEvent(handle, &event);
            return true;
        }
        pollfd ready{ConnectionNumber(handle), POLLIN, 0};
        poll(&ready, 1, -1);
    }
    return false;
}

void X11Connection::route(XEvent& event)
{
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    auto queue = queues.find(event.xany.window);
    if (queue != queues.end())
        queue->second.push_back(event);
}

bool X11Connection::next(Window window, XEvent& event)
{
    auto queue = queues.find(window);
    if (queue == queues.end() || queue->second.empty())
        return false;
    event = queue->second.front();
    queue->second.pop_front();
    return true;
}

bool X11Connection::peek(Window window, XEvent& event) const
{
    auto queue = queues.find(window);
    if (queue == queues.end() || queue->second.empty())
        return false;
    event = queue->second.front();
    return true;
}

}  // namespace platform
