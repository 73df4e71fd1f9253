/*
 * Reads a window property in one request and keeps it only when it came back as 8-bit data,
 * copying it into a string before Xlib's copy is freed.
 */
#include "gui/platform/x11/X11TextProperty.h"

namespace platform {

std::optional<TextProperty> readTextProperty(Display* display, Window window, Atom property,
                                             long maxBytes, bool remove)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is given in 32-bit units, so maxBytes / 4 asks for maxBytes rounded down to a
    // multiple of four; remaining is not read.
    const int status = XGetWindowProperty(display, window, property, 0, maxBytes / 4, remove,
                                          AnyPropertyType, &type, &format, &items, &remaining,
                                          &data);
    std::optional<TextProperty> text;
    if (status == Success && data && format == 8)
        text = TextProperty{type, std::string(reinterpret_cast<const char*>(data), items)};
    if (data)
        XFree(data);
    return text;
}

}  // namespace platform
