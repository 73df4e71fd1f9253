#include "gui/X11TestDisplay.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

#include "gui/TestImages.h"
#include "gui/WidgetFixture.h"
#include "gui/WindowTestViews.h"

namespace tolvaren::testing {
namespace {

// A frame of the editor's size in a real window: the backdrop, an animated knob, a text field
// and a menu button, each with the listener.
class X11FrameTest : public X11Test {
public:
    static void SetUpTestSuite() { startServer(24); }
    static void TearDownTestSuite() { stopServer(); }

protected:
    static constexpr long kKnobTag = WindowTestViews::kKnobTag;
    static constexpr long kFieldTag = WindowTestViews::kFieldTag;
    static constexpr long kMenuTag = WindowTestViews::kMenuTag;

    void SetUp() override
    {
        openHost();
        if (HasFatalFailure())
            return;
        frame = new CFrame({0, 0, kWidth, kHeight}, reinterpret_cast<void*>(parent), &editor);
        ASSERT_TRUE(frame->hasWindow());
        WindowTestViews views;
        views.addTo(*frame, listener);
        knob = views.knob;
        field = views.field;
        menu = views.menu;
        waitUntilShown();
        frame->idle();
    }

    void TearDown() override
    {
        delete frame;
        X11Test::TearDown();
    }

    void pump() override { frame->idle(); }

    // What the window shows is what the frame drew.
    void expectScreenIsFrame()
    {
        readScreen();
        const std::vector<uint32_t>& drawn = frame->getPixels();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_TRUE(shows(x, y, drawn[static_cast<size_t>(y) * kWidth + x]))
                    << x << "," << y;
    }

    // Pumps until the listener has heard count reports (or two seconds pass).
    bool pumpUntilReports(size_t count)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (listener.reports.size() < count && std::chrono::steady_clock::now() < until) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return listener.reports.size() >= count;
    }

    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = nullptr;
    CAnimKnob* knob = nullptr;
    CTextEdit* field = nullptr;
    COptionMenu* menu = nullptr;
};

TEST_F(X11FrameTest, TheWindowShowsWhatTheFrameDrew)
{
    expectScreenIsFrame();
    // Not an empty picture: the backdrop, the knob's first image and the field's text are in it.
    EXPECT_TRUE(shows(5, 5, test_images::kBackdrop));
    EXPECT_TRUE(shows(104, 244, test_images::stripGrey(0)));
}

TEST_F(X11FrameTest, DraggingTheKnobMovesItAndTheWindowFollows)
{
    moveTo(104, 244);
    button(1, true);
    // Up by half the linear range.
    moveTo(104, 144);
    button(1, false);
    ASSERT_TRUE(pumpUntilReports(1));
    for (int i = 0; i < 20; ++i)
        pump();

    EXPECT_NEAR(knob->getValue(), 0.5f, 0.01f);
    ASSERT_FALSE(listener.reports.empty());
    EXPECT_EQ(listener.reports.back().first, kKnobTag);
    EXPECT_EQ(editor.edits, (Edits{"b7", "e7"}));
    expectScreenIsFrame();
    EXPECT_TRUE(shows(104, 244, test_images::stripGrey(2)));
}

TEST_F(X11FrameTest, TheMenuButtonOpensTheMenuAndReportsTheChoice)
{
    std::vector<platform::MenuItem> items{{"Save Preset..."}, {"Load Preset..."}, {"", true},
                                          {"Grand"},          {"Bright"}};
    MenuUser user(items, 0);
    std::thread hand([&] {
        if (user.waitForMenu())
            user.clickItem(4);
    });
    click(340, 120);
    bool reported = pumpUntilReports(1);
    hand.join();
    ASSERT_TRUE(reported);
    EXPECT_EQ(listener.reports, (Reports{{kMenuTag, 4.0f}}));
    EXPECT_EQ(editor.edits, (Edits{"b105", "e105"}));
}

TEST_F(X11FrameTest, TextTypedIntoTheFieldReachesItsListener)
{
    // Right of the text: the caret goes to its end.
    click(390, 28);
    for (int i = 0; i < 20 && !field->isEditing(); ++i)
        pump();
    ASSERT_TRUE(field->isEditing());
    for (int i = 0; i < 5; ++i)
        tap(XK_BackSpace);
    key(XK_Shift_L, true);
    tap(XK_n);
    key(XK_Shift_L, false);
    for (KeySym typed : {XK_o, XK_2, XK_Return})
        tap(typed);
    ASSERT_TRUE(pumpUntilReports(1));
    EXPECT_FALSE(field->isEditing());
    EXPECT_STREQ(field->getText(), "Grand No2");
    EXPECT_EQ(listener.reports, (Reports{{kFieldTag, field->getValue()}}));
}

}  // namespace
}  // namespace tolvaren::testing
