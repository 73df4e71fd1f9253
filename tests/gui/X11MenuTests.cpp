/*
 * Tests the window's popup menu on a virtual X server. The test thread blocks in popupMenu while a
 * second thread plays the user: through a MenuUser on its own connection it waits for the menu,
 * then clicks, drags or types in it. The test then checks the returned index, with -1 for a
 * dismissal, and where and how large the menu appeared. After each menu, expectMenuGone confirms
 * that no menu window is left mapped and that pointer and keyboard are free to grab. One test
 * checks MenuLayout on its own, without a server: column breaks, a disabled item that answers -1,
 * and scaling.
 */
#include "gui/X11TestDisplay.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <thread>

#include "gui/platform/x11/MenuLayout.h"
#include "gui/platform/x11/X11Menu.h"

namespace tolvaren::testing {
namespace {

using platform::MenuItem;

// What the user does with an open menu, and what the menu should answer.
struct MenuCase {
    const char* name;
    std::function<void(MenuUser&)> act;
    // The index popupMenu should return for this action, with -1 meaning the menu was dismissed.
    int expected;
};

class X11MenuTest : public X11Test {
public:
    static void SetUpTestSuite() { startServer(24); }
    static void TearDownTestSuite() { stopServer(); }

protected:
    // Maps a point in our window to root coordinates, where the menu's top-left corner is expected
    // to land; the child output is not used.
    CPoint rootOf(CPoint where)
    {
        int x, y;
        Window child;
        XTranslateCoordinates(host, ourWindow(), DefaultRootWindow(host), where.h, where.v, &x, &y,
                              &child);
        return {x, y};
    }

    // After the menu: no window of it left, nothing grabbed, nothing for the host's handler.
    void expectMenuGone()
    {
        Window root, parentOfRoot;
        Window* children = nullptr;
        unsigned count = 0;
        // Any top-level override-redirect window still viewable counts as a menu left behind.
        XQueryTree(host, DefaultRootWindow(host), &root, &parentOfRoot, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            XGetWindowAttributes(host, children[i], &attributes);
            EXPECT_FALSE(attributes.override_redirect && attributes.map_state == IsViewable);
        }
        if (children)
            XFree(children);
        // A grab only succeeds when no other client holds the pointer or keyboard, so success
        // shows the menu released its grabs; both are dropped right away so the next case starts
        // free.
        EXPECT_EQ(XGrabPointer(host, parent, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                               None, None, CurrentTime),
                  GrabSuccess);
        EXPECT_EQ(XGrabKeyboard(host, parent, False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  GrabSuccess);
        XUngrabPointer(host, CurrentTime);
        XUngrabKeyboard(host, CurrentTime);
        XSync(host, False);
    }

    // Entry 2 is the separator that the cases click on and step past; the other indices are what
    // the cases expect back.
    const std::vector<MenuItem> items{{"Save Preset..."}, {"Load Preset..."}, {"", true},
                                      {"Grand"},          {"Bright"},         {"Mellow"}};
};

TEST_F(X11MenuTest, AnswersTheChoiceOrADismissal)
{
    const MenuCase cases[] = {
        {"click on an item", [](MenuUser& u) { u.clickItem(4); }, 4},
        {"click on the first item", [](MenuUser& u) { u.clickItem(0); }, 0},
        {"click on a separator, then an item",
         [](MenuUser& u) {
             // Clicking the separator chooses nothing and leaves the menu open, so the click on
             // item 1 is the one answered.
             u.clickItem(2);
             u.clickItem(1);
         },
         1},
        {"click outside", [](MenuUser& u) { u.moveTo(u.menu.x + u.menu.width + 50, u.menu.y);
                                            // Fifty pixels right of the menu's right edge, level
                                            // with its top, is outside every item.
                                            u.click(); },
         -1},
        {"Escape", [](MenuUser& u) { u.tap(XK_Escape); }, -1},
        {"keyboard, over the separator",
         [](MenuUser& u) {
             // Three Downs then Return must end on Grand, index 3, past the separator at 2.
             u.tap(XK_Down);
             u.tap(XK_Down);
             u.tap(XK_Down);
             u.tap(XK_Return);
         },
         3},
        {"press on one item, release on another",
         [](MenuUser& u) {
             // The item under the release is chosen, not the one pressed.
             u.moveToItem(0);
             u.button(true);
             u.moveToItem(5);
             u.button(false);
         },
         5},
    };
    const CPoint where(333, 128);
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh MenuUser per case, each with its own display connection, which its destructor
        // closes.
        MenuUser user(items, 0);
        bool seen = false;
        // popupMenu blocks until the menu closes, so the user acts from another thread; seen keeps
        // the test from acting on a menu that never appeared.
        std::thread hand([&] {
            seen = user.waitForMenu();
            if (seen)
                c.act(user);
        });
        int choice = window->popupMenu(items, 0, where);
        hand.join();
        ASSERT_TRUE(seen);
        EXPECT_EQ(choice, c.expected);
        EXPECT_EQ(CPoint(user.menu.x, user.menu.y), rootOf(where));
        // The menu window's size must equal a layout built from the same items and per-column
        // count, so the user's item rectangles match what is on the screen.
        EXPECT_EQ(user.menu.width, user.layout.width());
        EXPECT_EQ(user.menu.height, user.layout.height());
        expectMenuGone();
    }
}

// Where each item lies needs no server: columns broken where an item asks, a heading that no
// click chooses, and the same menu at twice the size in twice the pixels.
TEST(MenuLayout, BreaksColumnsPassesOverHeadingsAndScales)
{
    std::vector<MenuItem> items{{"Save"}, {"Load"}, {"", true}, {"Size"}, {"100 %"}, {"Grand"}, {"Upright"}, {"Organ"}};
    items[3].disabled = true;
    items[4].checked = true;
    items[5].columnBreak = true;
    // At most two items per column; item 5's columnBreak starts a new column early, which leaves
    // 100 % alone in its column.
    const platform::MenuLayout layout(items, 2);
    // Columns of at most two: [Save Load] [- Size] [100 %] [Grand Upright] [Organ].
    const int columnOf[] = {0, 0, 1, 1, 2, 3, 3, 4};
    // Neighbours share a left edge exactly when the table puts them in the same column.
    for (size_t i = 1; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const bool sameColumn = columnOf[i] == columnOf[i - 1];
        EXPECT_EQ(layout.itemRect(i).left == layout.itemRect(i - 1).left, sameColumn);
    }
    auto centre = [&](size_t i) {
        const CRect r = layout.itemRect(i);
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    // Size is disabled, so its centre answers -1 like a point outside any item.
    EXPECT_EQ(layout.itemAt(centre(3)), -1) << "the heading";
    EXPECT_EQ(layout.itemAt(centre(4)), 4);

    // The third argument scales every rectangle; doubling each coordinate of item 6 must give the
    // scaled rectangle, and its doubled centre must still hit item 6.
    const platform::MenuLayout twice(items, 2, 2.0f);
    EXPECT_EQ(twice.width(), 2 * layout.width());
    EXPECT_EQ(twice.height(), 2 * layout.height());
    const CRect one = layout.itemRect(6);
    EXPECT_EQ(twice.itemRect(6), CRect(2 * one.left, 2 * one.top, 2 * one.right, 2 * one.bottom));
    EXPECT_EQ(twice.itemAt({2 * centre(6).h, 2 * centre(6).v}), 6);
}

TEST_F(X11MenuTest, ColumnsHoldTheirItemsInOrder)
{
    std::vector<MenuItem> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({"Program " + std::to_string(i)});
    // Ten items, four per column, give columns [0–3] [4–7] [8–9], so item 9 sits in the third
    // column at the height of item 1.
    MenuUser user(many, 4);
    // Item 9 is the second of the third column.
    EXPECT_GT(user.layout.itemRect(9).left, user.layout.itemRect(5).right);
    EXPECT_EQ(user.layout.itemRect(9).top, user.layout.itemRect(1).top);
    std::thread hand([&] {
        if (user.waitForMenu())
            user.clickItem(9);
    });
    int choice = window->popupMenu(many, 4, {10, 10});
    hand.join();
    EXPECT_EQ(choice, 9);
    expectMenuGone();
}

TEST_F(X11MenuTest, StaysOnTheScreen)
{
    MenuUser user(items, 0);
    Screen* screen = DefaultScreenOfDisplay(host);
    std::thread hand([&] {
        if (user.waitForMenu())
            user.tap(XK_Escape);
    });
    // Far past the bottom right corner.
    window->popupMenu(items, 0, {WidthOfScreen(screen), HeightOfScreen(screen)});
    hand.join();
    EXPECT_EQ(user.menu.x + user.menu.width, WidthOfScreen(screen));
    EXPECT_EQ(user.menu.y + user.menu.height, HeightOfScreen(screen));
}

TEST_F(X11MenuTest, ShowsTitlesAndHighlightsTheItemUnderThePointer)
{
    MenuUser user(items, 0);
    bool titled = false;
    bool changed = false;
    std::thread hand([&] {
        if (!user.waitForMenu())
            return;
        const CRect& first = user.layout.itemRect(0);
        const CRect& second = user.layout.itemRect(1);
        int y0 = first.top + first.height() / 2;
        int y1 = second.top + second.height() / 2;
        // Two pixels inside item 0's left edge is taken as plain background; any differing pixel
        // between x+8 and x+39 on the same row counts as drawn title text.
        unsigned long background = user.pixel(first.left + 2, y0);
        for (int x = first.left + 8; x < first.left + 40 && !titled; ++x)
            titled = user.pixel(x, y0) != background;
        user.moveToItem(1);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!changed && std::chrono::steady_clock::now() < until) {
            // Once the pointer is over item 1, its left-edge pixel must differ from that
            // background, which shows the highlight; the loop waits up to two seconds for the
            // redraw.
            changed = user.pixel(second.left + 2, y1) != background;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        user.tap(XK_Escape);
    });
    window->popupMenu(items, 0, {10, 10});
    hand.join();
    EXPECT_TRUE(titled);
    EXPECT_TRUE(changed);
}

TEST_F(X11MenuTest, OpensFromAPressInTheWindow)
{
    // The frame opens its menu while it handles the press, with the button still down; the
    // release of that press chooses nothing, a drag onto an item and release there does.
    const MenuCase cases[] = {
        {"click, then click an item",
         [](MenuUser& u) {
             // The button pressed in the window is still down; releasing it here must choose
             // nothing, so the later click picks item 3.
             u.button(false);
             u.clickItem(3);
         },
         3},
        {"drag onto an item",
         [](MenuUser& u) {
             u.moveToItem(4);
             u.button(false);
         },
         4},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuUser user(items, 0);
        // -2 tells a popupMenu that never ran apart from a dismissal.
        int choice = -2;
        // Opens the menu from inside the window's handling of the press, the way the frame does.
        recorder.onMouseDown = [&] { choice = window->popupMenu(items, 0, {333, 112}); };
        std::thread hand([&] {
            if (user.waitForMenu())
                c.act(user);
        });
        moveTo(340, 120);
        button(1, true);
        // The pump delivering the press stays blocked in popupMenu until the user's thread
        // finishes, so this returns only after the menu has closed.
        ASSERT_TRUE(pumpUntil(1));
        hand.join();
        recorder.onMouseDown = nullptr;
        EXPECT_EQ(choice, c.expected);
        expectMenuGone();
        // Cleared so that the next case's pumpUntil(1) waits for a fresh press.
        recorder.events.clear();
    }
}

}  // namespace
}  // namespace tolvaren::testing
