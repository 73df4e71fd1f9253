// Puts areas of the frame's pixel buffer into an X drawable.
#pragma once

#include <X11/Xlib.h>

#include "gui/platform/Platform.h"

namespace platform {

class X11Surface {
public:
    X11Surface() = default;
    ~X11Surface();
    X11Surface(const X11Surface&) = delete;
    X11Surface& operator=(const X11Surface&) = delete;

    // Sets up for drawables of this visual and depth, up to width × height, again for another
    // size. False when the visual cannot show our colours (only TrueColor can without a colour
    // map of our own).
    bool create(Display* display, Visual* visual, int depth, int width, int height);

    // Sends the area of the buffer to the same place in the drawable. Allocates nothing.
    void put(Drawable drawable, GC gc, const PixelBuffer& buffer, const CRect& area);

private:
    void release();

    struct Channel {
        int shift = 0;
        int bits = 0;
        unsigned long place(uint32_t value8) const;
    };

    Display* display = nullptr;
    XImage* image = nullptr;
    // False when the server takes our pixels as they are: the image then wraps the buffer.
    bool converting = false;
    Channel red, green, blue;
};

}  // namespace platform
