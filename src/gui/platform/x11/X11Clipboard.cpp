/*
 * Serves and fetches the CLIPBOARD selection for one window. copy keeps the text and claims
 * ownership; while it is owned, answerRequest writes the text or the offered targets onto the
 * asking window and notifies it. requestPaste answers from the kept copy while the server still
 * names this window the owner. Otherwise it asks the owner to convert to UTF8_STRING into this
 * window's property, and the SelectionNotify that follows reaches takePaste through handle.
 */
#include "gui/platform/x11/X11Clipboard.h"

#include <X11/Xatom.h>

#include <utility>

#include "gui/platform/x11/X11ErrorTrap.h"
#include "gui/platform/x11/X11TextProperty.h"

namespace platform {

namespace {

// More than any name holds; a larger clipboard arrives in pieces, which a name field need not
// take.
constexpr long kLongestPaste = 64 * 1024;

}  // namespace

X11Clipboard::X11Clipboard(Display* display, Window window)
    : display(display),
      window(window),
      clipboard(XInternAtom(display, "CLIPBOARD", False)),
      utf8String(XInternAtom(display, "UTF8_STRING", False)),
      targets(XInternAtom(display, "TARGETS", False)),
      pasteProperty(XInternAtom(display, "TOLVAREN_PASTE", False))
{
}

void X11Clipboard::copy(const std::string& text)
{
    copied = text;
    X11ErrorTrap trap(display);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    // The claim can fail, so the server is asked who holds the clipboard rather than assuming it.
    owner = XGetSelectionOwner(display, clipboard) == window;
}

std::optional<std::string> X11Clipboard::requestPaste()
{
    X11ErrorTrap trap(display);
    // Asked of the server: another program may have taken the clipboard since our last pump.
    if (owner && XGetSelectionOwner(display, clipboard) == window)
        return copied;
    // Emptied first, so the owner's reply is written into a fresh property.
    XDeleteProperty(display, window, pasteProperty);
    XConvertSelection(display, clipboard, utf8String, pasteProperty, window, CurrentTime);
    return std::nullopt;
}

std::optional<std::string> X11Clipboard::handle(const XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        answerRequest(event.xselectionrequest);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == clipboard) {
            // Another client took the clipboard, so the kept text is no longer handed out.
            owner = false;
            copied.clear();
        }
        break;
    case SelectionNotify:
        if (event.xselection.selection == clipboard)
            return takePaste(event.xselection);
        break;
    default:
        break;
    }
    return std::nullopt;
}

void X11Clipboard::answerRequest(const XSelectionRequestEvent& request)
{
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.display = request.display;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.time = request.time;
    // Clients of old leave the property out and mean the target's name.
    const Atom property = request.property != None ? request.property : request.target;
    // None tells the requestor it was refused; it stays so for a target not offered or a clipboard
    // not ours.
    answer.property = None;
    X11ErrorTrap trap(display);
    if (owner && request.selection == clipboard) {
        if (request.target == targets) {
            const Atom offered[] = {targets, utf8String, XA_STRING};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
            answer.property = property;
        } else if (request.target == utf8String || request.target == XA_STRING) {
            // Both text targets get the same bytes, 8 bits each, typed as the requestor asked.
            XChangeProperty(display, request.requestor, property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(copied.data()),
                            static_cast<int>(copied.size()));
            answer.property = property;
        }
    }
    XEvent event{};
    event.xselection = answer;
    // Sent whatever the outcome, so the requestor hears an answer even to a refusal.
    XSendEvent(display, request.requestor, False, NoEventMask, &event);
}

std::optional<std::string> X11Clipboard::takePaste(const XSelectionEvent& notify)
{
    // None means the owner refused or nobody owns the clipboard.
    if (notify.property == None)
        return std::nullopt;
    X11ErrorTrap trap(display);
    std::optional<TextProperty> pasted =
        readTextProperty(display, window, notify.property, kLongestPaste, true);
    // Text of any other type is dropped.
    if (!pasted || (pasted->type != utf8String && pasted->type != XA_STRING))
        return std::nullopt;
    return std::move(pasted->text);
}

}  // namespace platform
