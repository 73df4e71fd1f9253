// A window property that holds 8-bit text (a pasted selection, the server's resources).
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace platform {

struct TextProperty {
    Atom type;
    std::string text;
};

// The property's first maxBytes as text, or nothing when it is missing or not 8-bit; with
// remove the property is deleted once read. Errors are the caller's to trap.
std::optional<TextProperty> readTextProperty(Display* display, Window window, Atom property,
                                             long maxBytes, bool remove);

}  // namespace platform
