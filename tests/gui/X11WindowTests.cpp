/*
 * Drives the X11 platform window as a host would, on a virtual server that each suite starts for
 * itself: 24-bit for X11WindowTest and 16-bit for X11Window16BitTest. Tests share the fixture's
 * host connection, its parent window, the platform window made in it and the recorder it reports
 * to. Input goes through the fixture's XTest helpers. The results are then read from the recorder
 * after pumping, or from the screen with readScreen and shows. hostErrors counts errors that reach
 * the host's handler; tests that expect one set it back to zero.
 */
#include "gui/X11TestDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <thread>


namespace tolvaren::testing {
namespace {

// Templated on depth so that each depth is a suite type of its own, with its own SetUpTestSuite
// starting a server at that depth. presentsWholeAndInPart then runs unchanged at 24 and 16 bits.
template <int Depth>
class X11Suite : public X11Test {
public:
    // GoogleTest runs one suite's tests before the next suite's, so stopServer of one suite comes
    // before startServer of the next, and the single static server is never started twice at once.
    static void SetUpTestSuite() { startServer(Depth); }
    static void TearDownTestSuite() { stopServer(); }

protected:
    // Presents seed 0 over the whole frame, then repaints the whole buffer with seed 1 but
    // presents only area. Every pixel outside area must still show seed 0, so present may copy no
    // more than the rectangle it is given. shows compares at the visual's precision, so the same
    // check holds at 16 bits.
    void presentsWholeAndInPart()
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
        auto paint = [&](uint32_t seed) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels[static_cast<size_t>(y) * kWidth + x] = patternPixel(x, y, seed);
        };
        // paint writes into pixels after buffer is made, and the test expects the new pixels to
        // appear. buffer therefore has to see the vector's storage and not a copy of it.
        platform::PixelBuffer buffer{pixels.data(), kWidth, kHeight};

        paint(0);
        window->present(buffer, {0, 0, kWidth, kHeight});
        readScreen();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_TRUE(shows(x, y, patternPixel(x, y, 0))) << x << "," << y;

        // Only the area changes, also when it reaches past the window's edge.
        paint(1);
        // Runs to 900 and 400, past kWidth 856 and kHeight 328, so only 700..855 by 250..327 can
        // show seed 1. pointInside picks the expected seed for each pixel.
        const CRect area(700, 250, 900, 400);
        window->present(buffer, area);
        readScreen();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_TRUE(shows(x, y, patternPixel(x, y, area.pointInside({x, y}) ? 1 : 0)))
                    << x << "," << y;
    }
};

using X11WindowTest = X11Suite<24>;
using X11Window16BitTest = X11Suite<16>;

// ourWindow is the parent's one child. It must be the very handle the platform window reports, and
// it must sit at 0,0 at the frame's size.
TEST_F(X11WindowTest, IsAChildOfTheHostWindowWithTheFrameSize)
{
    Window child = ourWindow();
    ASSERT_NE(child, static_cast<Window>(None));
    EXPECT_EQ(window->nativeHandle(), reinterpret_cast<void*>(child));

    XWindowAttributes ours;
    XGetWindowAttributes(host, child, &ours);
    EXPECT_EQ(ours.x, 0);
    EXPECT_EQ(ours.y, 0);
    EXPECT_EQ(ours.width, kWidth);
    EXPECT_EQ(ours.height, kHeight);
}

TEST_F(X11WindowTest, NoWindowForAParentThatIsNone)
{
    // An id the server never gave out, and none at all; the host hears nothing of it.
    for (unsigned long id : {0x3FFFFFFFul, 0ul}) {
        // A recorder of its own, so the fixture's recorder stays empty for nothing made here.
        EventRecorder other;
        EXPECT_EQ(platform::createPlatformWindow(reinterpret_cast<void*>(id), kWidth, kHeight,
                                                 other),
                  nullptr)
            << id;
    }
}

TEST_F(X11WindowTest, PresentsTheBufferWholeAndInPart) { presentsWholeAndInPart(); }

TEST_F(X11Window16BitTest, PresentsTheBufferWholeAndInPartConverted) { presentsWholeAndInPart(); }

// Presents seed 2, covers part of the window with a white window of the host's, then removes it.
// XSync after each step makes the server map and drop the cover before the screen is read.
TEST_F(X11WindowTest, RepaintsExposedAreasFromTheLastBuffer)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<size_t>(y) * kWidth + x] = patternPixel(x, y, 2);
    window->present({pixels.data(), kWidth, kHeight}, {0, 0, kWidth, kHeight});

    // A window of the host's covers part of ours, then goes away.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(host, DefaultScreen(host));
    Window cover = XCreateWindow(host, parent, 100, 100, 200, 100, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWBackPixel, &attributes);
    XMapRaised(host, cover);
    XSync(host, False);
    XDestroyWindow(host, cover);
    XSync(host, False);
    readScreen();
    // Should the server keep the contents by itself, the rest would prove nothing about our
    // repaint, so the test stops here.
    ASSERT_FALSE(shows(150, 150, patternPixel(150, 150, 2))) << "the server repainted by itself";

    // Pumps at least once, then keeps going until 150,150 shows the pattern or two seconds pass.
    // After that the whole covered rectangle, 100..299 by 100..199, must match.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        window->pumpEvents();
        readScreen();
    } while (!shows(150, 150, patternPixel(150, 150, 2)) &&
             std::chrono::steady_clock::now() < until);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 300; ++x)
            ASSERT_TRUE(shows(x, y, patternPixel(x, y, 2))) << x << "," << y;
}

// Each case holds its modifier keys, presses at x,20, drags to x+30,60 and releases. Down and
// Moved carry the button and the modifiers; Up carries only the modifiers, since the button is
// already up.
TEST_F(X11WindowTest, PressDragAndReleaseReportButtonsAndModifiers)
{
    struct Case {
        unsigned button;
        std::vector<unsigned long> held;
        long pressed;
        long modifiers;
    };
    const Case cases[] = {
        {1, {}, kLButton, 0},
        {2, {}, kMButton, 0},
        {3, {}, kRButton, 0},
        {1, {XK_Shift_L}, kLButton, kShift},
        {1, {XK_Control_L}, kLButton, kControl},
        {1, {XK_Alt_L}, kLButton, kAlt},
        {3, {XK_Shift_L, XK_Control_L}, kRButton, kShift | kControl},
    };
    // Cases start at 10, 110, ... 610, so the last drag ends at 640, still inside the 856-pixel
    // width.
    int x = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.button << " with " << c.held.size()
                                          << " modifiers, at " << x);
        // Cleared for each case, so indexes 0 to 2 are this case's three events.
        recorder.events.clear();
        for (unsigned long held : c.held)
            key(held, true);
        moveTo(x, 20);
        button(c.button, true);
        moveTo(x + 30, 60);
        button(c.button, false);
        for (unsigned long held : c.held)
            key(held, false);
        // pumpUntil gives false once two seconds pass without three events.
        ASSERT_TRUE(pumpUntil(3));

        const auto& events = recorder.events;
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].kind, RecordedEvent::Down);
        EXPECT_EQ(events[0].where, CPoint(x, 20));
        EXPECT_EQ(events[0].buttons, c.pressed | c.modifiers);
        EXPECT_EQ(events[1].kind, RecordedEvent::Moved);
        EXPECT_EQ(events[1].where, CPoint(x + 30, 60));
        EXPECT_EQ(events[1].buttons, c.pressed | c.modifiers);
        EXPECT_EQ(events[2].kind, RecordedEvent::Up);
        EXPECT_EQ(events[2].where, CPoint(x + 30, 60));
        EXPECT_EQ(events[2].buttons, c.modifiers);
        // Apart, so that no two presses make a double click.
        x += 100;
    }
}

TEST_F(X11WindowTest, MovesWithoutAButtonAreNotReported)
{
    // Both moves and the move that click makes come with no button held, so only the press and the
    // release may be recorded, and exactly two events.
    moveTo(100, 100);
    moveTo(200, 150);
    click(300, 100);
    ASSERT_TRUE(pumpUntil(2));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].kind, RecordedEvent::Down);
    EXPECT_EQ(recorder.events[1].kind, RecordedEvent::Up);
}

TEST_F(X11WindowTest, ASecondQuickPressAtTheSamePlaceIsADoubleClick)
{
    struct Press {
        int x;
        unsigned button;
        bool doubleClick;
    };
    // Each click records a Down then an Up, so press i's Down sits at index 2*i. Only the second
    // press carries kDoubleClick.
    const Press presses[] = {
        {100, 1, false},
        {101, 1, true},   // a pixel away still counts
        {101, 1, false},  // a third press starts a new pair
        {120, 1, false},  // moved away
        {120, 3, false},  // another button
    };
    for (const Press& p : presses)
        click(p.x, 100, p.button);
    // Five presses, ten events.
    ASSERT_TRUE(pumpUntil(2 * std::size(presses)));
    for (size_t i = 0; i < std::size(presses); ++i) {
        const RecordedEvent& down = recorder.events[2 * i];
        ASSERT_EQ(down.kind, RecordedEvent::Down) << i;
        EXPECT_EQ((down.buttons & kDoubleClick) != 0, presses[i].doubleClick) << i;
    }
}

// Buttons 4 and 5 come as one Wheel event per click, distance 1 and -1, with no Down or Up.
// Holding Shift adds kShift to the buttons.
TEST_F(X11WindowTest, WheelStepsComeAsDistancesWithTheirModifiers)
{
    moveTo(200, 100);
    click(200, 100, 4);
    click(200, 100, 5);
    key(XK_Shift_L, true);
    click(200, 100, 4);
    key(XK_Shift_L, false);
    ASSERT_TRUE(pumpUntil(3));
    ASSERT_EQ(recorder.events.size(), 3u);
    const float distances[] = {1, -1, 1};
    const long buttons[] = {0, 0, kShift};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(recorder.events[i].kind, RecordedEvent::Wheel) << i;
        EXPECT_EQ(recorder.events[i].where, CPoint(200, 100)) << i;
        EXPECT_EQ(recorder.events[i].distance, distances[i]) << i;
        EXPECT_EQ(recorder.events[i].buttons, buttons[i]) << i;
    }
}

TEST_F(X11WindowTest, ADragFollowsThePointerOutsideTheWindow)
{
    moveTo(800, 300);
    button(1, true);
    // 956,428 lies past the 856 by 328 window. Moved and Up must still come, in coordinates beyond
    // its size, because the press keeps the pointer with our window.
    moveTo(kWidth + 100, kHeight + 100);
    button(1, false);
    ASSERT_TRUE(pumpUntil(3));
    EXPECT_EQ(recorder.events[1].kind, RecordedEvent::Moved);
    EXPECT_EQ(recorder.events[1].where, CPoint(kWidth + 100, kHeight + 100));
    EXPECT_EQ(recorder.events[2].kind, RecordedEvent::Up);
    EXPECT_EQ(recorder.events[2].where, CPoint(kWidth + 100, kHeight + 100));
}

TEST_F(X11WindowTest, CaptureHoldsThePointerUntilReleased)
{
    // Tries an active grab of the pointer on the host's window and lets go at once, so the next
    // check starts with no grab. XSync makes sure the release has reached the server before the
    // result is used.
    auto hostCanGrab = [&] {
        int result = XGrabPointer(host, parent, False, ButtonPressMask, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
        if (result == GrabSuccess)
            XUngrabPointer(host, CurrentTime);
        XSync(host, False);
        return result == GrabSuccess;
    };
    window->setMouseCapture(true);
    // While our window holds the capture, the host's grab must fail.
    EXPECT_FALSE(hostCanGrab());
    window->setMouseCapture(false);
    EXPECT_TRUE(hostCanGrab());
}

TEST_F(X11WindowTest, TypedKeysArriveAsCharactersAndVirtualKeysWhileFocused)
{
    // Characters the server's keymap may lack get a spare key code of their own.
    int minCode, maxCode;
    XDisplayKeycodes(host, &minCode, &maxCode);
    // Searches from maxCode downward for key codes with no symbol at level 0, one for each extra
    // keysym. The test stops if too few are free.
    const KeySym extra[] = {XK_eacute, XK_EuroSign, XK_Cyrillic_zhe};
    std::vector<KeyCode> spare;
    for (int code = maxCode; code >= minCode && spare.size() < std::size(extra); --code)
        if (XkbKeycodeToKeysym(host, static_cast<KeyCode>(code), 0, 0) == NoSymbol)
            spare.push_back(static_cast<KeyCode>(code));
    ASSERT_EQ(spare.size(), std::size(extra));
    for (size_t i = 0; i < spare.size(); ++i) {
        KeySym symbol = extra[i];
        // One keysym for one key code, so each spare code types just its extra character.
        XChangeKeyboardMapping(host, spare[i], 1, &symbol, 1);
    }
    XSync(host, False);

    // Taking focus must move the server's input focus to our window, or the taps below would go
    // elsewhere.
    window->setKeyboardFocus(true);
    Window focus;
    int revert;
    XGetInputFocus(host, &focus, &revert);
    EXPECT_EQ(focus, ourWindow());

    struct Case {
        KeySym symbol;
        std::vector<KeySym> held;
        VstInt32 character;
        unsigned char virt;
        unsigned char modifiers;
    };
    // Printable keys give a character and virt 0. Shift gives the upper case along with
    // MODIFIER_SHIFT. Control and Alt keep the lower-case character and add their modifier. The
    // extra keysyms give their code points. Editing and navigation keys give character 0 and a
    // VKEY, with Return and keypad Enter told apart.
    const Case cases[] = {
        {XK_a, {}, 'a', 0, 0},
        {XK_a, {XK_Shift_L}, 'A', 0, MODIFIER_SHIFT},
        {XK_c, {XK_Control_L}, 'c', 0, MODIFIER_CONTROL},
        {XK_x, {XK_Alt_L}, 'x', 0, MODIFIER_ALTERNATE},
        {XK_1, {}, '1', 0, 0},
        {XK_space, {}, ' ', 0, 0},
        {XK_eacute, {}, 0xE9, 0, 0},
        {XK_EuroSign, {}, 0x20AC, 0, 0},
        {XK_Cyrillic_zhe, {}, 0x436, 0, 0},
        {XK_BackSpace, {}, 0, VKEY_BACK, 0},
        {XK_Delete, {}, 0, VKEY_DELETE, 0},
        {XK_Left, {XK_Shift_L}, 0, VKEY_LEFT, MODIFIER_SHIFT},
        {XK_Right, {}, 0, VKEY_RIGHT, 0},
        {XK_Up, {}, 0, VKEY_UP, 0},
        {XK_Down, {}, 0, VKEY_DOWN, 0},
        {XK_Home, {}, 0, VKEY_HOME, 0},
        {XK_End, {}, 0, VKEY_END, 0},
        {XK_Return, {}, 0, VKEY_RETURN, 0},
        {XK_KP_Enter, {}, 0, VKEY_ENTER, 0},
        {XK_Escape, {}, 0, VKEY_ESCAPE, 0},
        {XK_Tab, {}, 0, VKEY_TAB, 0},
    };
    for (const Case& c : cases) {
        for (KeySym held : c.held)
            key(held, true);
        tap(c.symbol);
        for (KeySym held : c.held)
            key(held, false);
    }
    ASSERT_TRUE(pumpUntil(std::size(cases)));
    // Exactly one Key event per case: pressing and releasing the modifier keys on their own must
    // report nothing.
    ASSERT_EQ(recorder.events.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(XKeysymToString(cases[i].symbol));
        const VstKeyCode& got = recorder.events[i].key;
        EXPECT_EQ(recorder.events[i].kind, RecordedEvent::Key);
        EXPECT_EQ(got.character, cases[i].character);
        EXPECT_EQ(got.virt, cases[i].virt);
        EXPECT_EQ(got.modifier, cases[i].modifiers);
    }

    // Sets the spare codes back to no symbol, since the server and its keymap last for the whole
    // suite.
    for (KeyCode code : spare) {
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(host, code, 1, &none, 1);
    }
    XSync(host, False);
}

// A dead key types nothing by itself; with the next key it types the character the locale's
// sequences make of the two, and a pair that makes none types nothing.
TEST_F(X11WindowTest, DeadKeysComposeWithTheNextKey)
{
    int minCode, maxCode;
    XDisplayKeycodes(host, &minCode, &maxCode);
    KeyCode spare = 0;
    for (int code = maxCode; code >= minCode && !spare; --code)
        if (XkbKeycodeToKeysym(host, static_cast<KeyCode>(code), 0, 0) == NoSymbol)
            spare = static_cast<KeyCode>(code);
    // Zero is no key code at all, so finding none ends the test.
    ASSERT_NE(spare, 0);
    KeySym dead[] = {XK_dead_acute, XK_dead_diaeresis};
    // Two keysyms on one code: dead_acute unshifted, dead_diaeresis with Shift. This is why the
    // Shift case composes a diaeresis.
    XChangeKeyboardMapping(host, spare, 2, dead, 1);
    XSync(host, False);
    window->setKeyboardFocus(true);

    struct Case {
        std::vector<KeySym> held;
        KeySym letter;
        VstInt32 character;
    };
    const Case cases[] = {
        {{}, XK_e, 0xE9},                  // é
        {{XK_Shift_L}, XK_a, 0xC4},        // Ä: Shift turns both keys
        {{}, XK_space, '\''},              // the locale's table makes an apostrophe
        {{}, XK_x, 0},                     // no such character: nothing
    };
    // Counts only the cases that should type something; the pair that makes no character adds no
    // event.
    size_t typed = 0;
    for (const Case& c : cases) {
        for (KeySym held : c.held)
            key(held, true);
        XTestFakeKeyEvent(host, spare, True, CurrentTime);
        XTestFakeKeyEvent(host, spare, False, CurrentTime);
        tap(c.letter);
        for (KeySym held : c.held)
            key(held, false);
        typed += c.character != 0;
    }
    // A plain key last: it must arrive as a plain 'z', so nothing of the failed pair is left
    // waiting. Three characters plus this one means four events.
    tap(XK_z);
    ASSERT_TRUE(pumpUntil(typed + 1));
    ASSERT_EQ(recorder.events.size(), typed + 1);
    size_t event = 0;
    for (const Case& c : cases) {
        if (c.character) {
            EXPECT_EQ(recorder.events[event++].key.character, c.character);
        }
    }
    EXPECT_EQ(recorder.events[event].key.character, 'z');

    // Clears both levels of the spare code for the tests that follow.
    KeySym none[] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(host, spare, 2, none, 1);
    XSync(host, False);
}

TEST_F(X11WindowTest, KeysGoToTheHostUnlessWeTookTheKeyboard)
{
    // The host listens for key presses on its own window and takes the focus for it.
    XSelectInput(host, parent, KeyPressMask);
    XSetInputFocus(host, parent, RevertToParent, CurrentTime);
    // Puts the pointer over our window, so the keys' route depends on the focus and not on the
    // pointer.
    moveTo(100, 100);
    tap(XK_a);
    XEvent event;
    // XCheckTypedWindowEvent does not wait: it only finds a key press that has already reached the
    // host's queue.
    EXPECT_TRUE(XCheckTypedWindowEvent(host, parent, KeyPress, &event));

    // Taken and given back: the keyboard is where it was, and nothing was lost on the way.
    window->setKeyboardFocus(true);
    window->setKeyboardFocus(false);
    Window focus;
    int revert;
    XGetInputFocus(host, &focus, &revert);
    EXPECT_EQ(focus, parent);
    tap(XK_b);
    EXPECT_TRUE(XCheckTypedWindowEvent(host, parent, KeyPress, &event));
    window->pumpEvents();
    // Neither tap may have reached our window.
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(X11WindowTest, FocusMovingElsewhereIsReportedOnce)
{
    window->setKeyboardFocus(true);
    // The host takes the focus back for its own window; our window must report that once.
    XSetInputFocus(host, parent, RevertToParent, CurrentTime);
    XSync(host, False);
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_EQ(recorder.events[0].kind, RecordedEvent::FocusLost);
    // Nor do keys reach us any more.
    tap(XK_a);
    // A second change of focus, this time away from the host's window. It must not bring a second
    // FocusLost.
    XSetInputFocus(host, PointerRoot, RevertToParent, CurrentTime);
    XSync(host, False);
    // Gives the server time to send anything it would, before the last pump and count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window->pumpEvents();
    EXPECT_EQ(recorder.events.size(), 1u);
}

// The clipboard is the desktop's CLIPBOARD selection: another program pastes what the window
// copied, and the window pastes what another program copied.
TEST_F(X11WindowTest, CopyAndPasteGoThroughTheClipboardSelection)
{
    const Atom clipboard = XInternAtom(host, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(host, "UTF8_STRING", False);
    const Atom property = XInternAtom(host, "TEST_PASTE", False);
    // A 1 by 1 window on the host's connection that plays the other program, both as requestor and
    // as owner.
    Window other = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 1, 1, 0, 0, 0);
    // Calls pump between checks, so our window can answer the server while the test waits on the
    // host's side.
    auto until = [&](const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };

    window->copyToClipboard("Grand \xC3\xA9");
    window->requestPaste();
    // Checked right after requestPaste with no pump: while the window owns the clipboard, its own
    // copy is pasted without a round trip through the server.
    EXPECT_EQ(recorder.pastes, std::vector<std::string>{"Grand \xC3\xA9"}) << "its own copy at once";

    // Asks the clipboard's owner, our window, for UTF8_STRING into TEST_PASTE on other. Our window
    // can answer only while it is pumped.
    XConvertSelection(host, clipboard, utf8, property, other, CurrentTime);
    XFlush(host);
    std::string received;
    bool answered = until([&] {
        XEvent event;
        if (!XCheckTypedWindowEvent(host, other, SelectionNotify, &event))
            return false;
        Atom type;
        int format;
        unsigned long items, remaining;
        unsigned char* data = nullptr;
        // A refused request comes with property None and leaves received empty. The read deletes
        // the property, and with format 8 items is a count of bytes.
        if (event.xselection.property != None &&
            XGetWindowProperty(host, other, property, 0, 1024, True, AnyPropertyType, &type,
                               &format, &items, &remaining, &data) == Success && data)
            received.assign(reinterpret_cast<char*>(data), items);
        if (data)
            XFree(data);
        return true;
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(received, "Grand \xC3\xA9");

    // other now owns the clipboard, so requestPaste must ask it. The loop answers as an owner
    // must: it writes the text into the requestor's property and then sends SelectionNotify.
    XSetSelectionOwner(host, clipboard, other, CurrentTime);
    XSync(host, False);
    recorder.pastes.clear();
    window->requestPaste();
    bool pasted = until([&] {
        XEvent event;
        if (XCheckTypedWindowEvent(host, other, SelectionRequest, &event)) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            const char text[] = "Upright";
            XChangeProperty(host, request.requestor, request.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text), 7);
            XEvent answer{};
            answer.xselection.type = SelectionNotify;
            answer.xselection.requestor = request.requestor;
            answer.xselection.selection = request.selection;
            answer.xselection.target = request.target;
            answer.xselection.property = request.property;
            answer.xselection.time = request.time;
            XSendEvent(host, request.requestor, False, NoEventMask, &answer);
            XFlush(host);
        }
        return !recorder.pastes.empty();
    });
    EXPECT_TRUE(pasted);
    EXPECT_EQ(recorder.pastes, std::vector<std::string>{"Upright"});
    XDestroyWindow(host, other);
}

TEST_F(X11WindowTest, TheHostDestroyingItsWindowFirstRaisesNoErrorOfOurs)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0xFF336699);
    platform::PixelBuffer buffer{pixels.data(), kWidth, kHeight};
    // Whether our window saw its end before the calls that follow or not.
    for (bool pumped : {false, true}) {
        SCOPED_TRACE(pumped ? "pumped" : "not pumped");
        if (!window) {
            XSetWindowAttributes attributes{};
            parent = XCreateWindow(host, DefaultRootWindow(host), 40, 40, kWidth, kHeight, 0,
                                   CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
            XMapWindow(host, parent);
            XSync(host, False);
            window = platform::createPlatformWindow(reinterpret_cast<void*>(parent), kWidth,
                                                    kHeight, recorder);
            ASSERT_NE(window, nullptr);
        }
        window->present(buffer, {0, 0, kWidth, kHeight});
        window->setKeyboardFocus(true);
        window->setMouseCapture(true);
        // Destroying the parent destroys our child window with it on the server.
        XDestroyWindow(host, parent);
        XSync(host, False);
        // parent no longer names a live window, so the fixture must not use it again.
        parent = None;
        if (pumped)
            window->pumpEvents();

        window->present(buffer, {0, 0, kWidth, kHeight});
        window->pumpEvents();
        window->setMouseCapture(false);
        window->setKeyboardFocus(false);
        window->setKeyboardFocus(true);
        // With its window gone, popupMenu must give -1.
        EXPECT_EQ(window->popupMenu({{"One"}, {"Two"}}, 0, {10, 10}), -1);
        window.reset();

        XSync(host, False);
        EXPECT_EQ(hostErrors, 0) << lastHostError;
        // The host's handler is in place again, and still hears the host's own errors.
        EXPECT_EQ(XSetErrorHandler(&X11Test::hostErrorHandler), &X11Test::hostErrorHandler);
        // The same id never handed out as in NoWindowForAParentThatIsNone. Destroying it must
        // reach the host's handler as exactly one error.
        XDestroyWindow(host, 0x3FFFFFFF);
        XSync(host, False);
        EXPECT_EQ(hostErrors, 1);
        // Reset, so that the next pass and the fixture start again from zero.
        hostErrors = 0;
    }
}

}  // namespace
}  // namespace tolvaren::testing
