/*
 * Drives a CFrame holding the window tests' views inside a real child window of the host, using
 * real mouse and keyboard input. Each test checks what the screen shows, what the listener and the
 * editor recorded, and where mouse capture and keyboard focus end up. SetUp builds the frame on
 * the fixture's parent window and adds the views. After any input, the host's message pump runs
 * and then the frame's idle, as idle and idleUntil do, because input reaches the views only
 * through dispatched messages.
 */
#include "gui/Win32TestHost.h"

#include "gui/TestImages.h"
#include "gui/WidgetFixture.h"
#include "gui/WindowTestViews.h"

namespace tolvaren::testing {
namespace {

// A frame of the editor's size with the window tests' views in a real child window.
class Win32FrameTest : public Win32HostTest {
protected:
    static constexpr int kWidth = 856;
    static constexpr int kHeight = 328;
    static constexpr long kKnobTag = WindowTestViews::kKnobTag;
    static constexpr long kFieldTag = WindowTestViews::kFieldTag;
    static constexpr long kMenuTag = WindowTestViews::kMenuTag;

    void SetUp() override
    {
        Win32HostTest::SetUp();
        // A skipped or failed host SetUp leaves no parent window, so no frame is built; TearDown
        // then deletes a null frame, which does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        frame = new CFrame({0, 0, kWidth, kHeight}, parent, &editor);
        ASSERT_TRUE(frame->hasWindow());
        // The frame's own window is the parent's first child, and screenshots and input are aimed
        // at it.
        child = GetWindow(parent, GW_CHILD);
        WindowTestViews views;
        views.addTo(*frame, listener);
        knob = views.knob;
        field = views.field;
        frame->idle();
    }

    void TearDown() override
    {
        delete frame;
        Win32HostTest::TearDown();
    }

    // The host's idle: its message loop, then the editor's idle.
    void idle()
    {
        pump();
        frame->idle();
    }

    void expectScreenIsFrame()
    {
        idle();
        const std::vector<uint32_t> shown = screenOf(child, kWidth, kHeight);
        const std::vector<uint32_t>& drawn = frame->getPixels();
        // The frame's pixels carry a top byte that the screen copy drops, so only the low 24 bits
        // are compared; the index is split into x and y for the message, so index 857 reads as
        // 1,1.
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_EQ(shown[i], drawn[i] & 0xFFFFFF) << "at " << i % kWidth << "," << i / kWidth;
    }

    void click(int x, int y)
    {
        mouseTo(child, x, y);
        mouseButton(MOUSEEVENTF_LEFTDOWN);
        mouseButton(MOUSEEVENTF_LEFTUP);
    }

    bool idleUntil(const std::function<bool()>& condition)
    {
        // Every round of the pump also gives the frame its idle, so a change that needs one can
        // show up before the condition is tried again.
        return pumpUntil([&] {
            frame->idle();
            return condition();
        });
    }

    RecordingEditor editor;
    RecordingListener listener;
    CFrame* frame = nullptr;
    HWND child = nullptr;
    CAnimKnob* knob = nullptr;
    CTextEdit* field = nullptr;
};

TEST_F(Win32FrameTest, TheWindowShowsWhatTheFrameDrew)
{
    expectScreenIsFrame();
    // Not an empty picture: the backdrop and the knob's first image are in it.
    const std::vector<uint32_t> shown = screenOf(child, kWidth, kHeight);
    // Pixels are found as row times width plus column: 5,5 lies on the backdrop and 104,244 on the
    // knob.
    EXPECT_EQ(shown[5 * kWidth + 5], test_images::kBackdrop & 0xFFFFFF);
    EXPECT_EQ(shown[244 * kWidth + 104], test_images::stripGrey(0) & 0xFFFFFF);
}

TEST_F(Win32FrameTest, DraggingTheKnobMovesItAndTheWindowFollows)
{
    // The press lands on the knob at 104,244 and the pointer then moves to 104,144, 100 pixels
    // higher, before the release.
    mouseTo(child, 104, 244);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    // Up by half the linear range.
    mouseTo(child, 104, 144);
    mouseButton(MOUSEEVENTF_LEFTUP);
    // The drag has finished once both its begin and its end of edit have reached the editor.
    ASSERT_TRUE(idleUntil([&] { return editor.edits.size() == 2; }));

    EXPECT_NEAR(knob->getValue(), 0.5f, 0.01f);
    ASSERT_FALSE(listener.reports.empty());
    EXPECT_EQ(listener.reports.back().first, kKnobTag);
    EXPECT_EQ(editor.edits, (Edits{"b7", "e7"}));
    EXPECT_EQ(GetCapture(), nullptr) << "the drag let the mouse go";
    expectScreenIsFrame();
    // With the value changed, the knob shows a different image of its strip at the same pixel.
    EXPECT_EQ(screenOf(child, kWidth, kHeight)[244 * kWidth + 104], test_images::stripGrey(2) & 0xFFFFFF);
}

TEST_F(Win32FrameTest, TheMenuButtonOpensTheMenuAndReportsTheChoice)
{
    MenuVisit visit;
    {
        // The first down highlights Save, and the next three reach Load, Grand and Bright, passing
        // the separator, so Return picks index 4, reported as 4.0.
        MenuRobot robot(visit, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
        click(340, 120);
        // Waits for the choice to reach the listener; leaving the scope then joins the robot's
        // thread, so visit is complete before it is read.
        idleUntil([&] { return !listener.reports.empty(); });
    }
    ASSERT_TRUE(visit.shown);
    EXPECT_EQ(visit.titles, (std::vector<std::wstring>{L"Save Preset...", L"Load Preset...", L"", L"Grand", L"Bright"}));
    EXPECT_EQ(listener.reports, (Reports{{kMenuTag, 4.0f}}));
    // The menu's report is bracketed by a begin and an end of edit for index 105.
    EXPECT_EQ(editor.edits, (Edits{"b105", "e105"}));
}

TEST_F(Win32FrameTest, TextTypedIntoTheFieldReachesItsListener)
{
    // Right of the text: the caret goes to its end.
    click(390, 28);
    ASSERT_TRUE(idleUntil([&] { return field->isEditing(); }));
    EXPECT_EQ(GetFocus(), child);
    // With the caret after "Grand Piano", five backspaces remove "Piano" and leave "Grand " in
    // front of the typed text.
    for (int i = 0; i < 5; ++i)
        typeKey(VK_BACK);
    typeText(L"N\u00F62");
    typeKey(VK_RETURN);
    ASSERT_TRUE(idleUntil([&] { return !listener.reports.empty(); }));
    EXPECT_FALSE(field->isEditing());
    EXPECT_STREQ(field->getText(), "Grand N\xC3\xB6" "2");
    EXPECT_EQ(listener.reports, (Reports{{kFieldTag, field->getValue()}}));
    EXPECT_EQ(GetFocus(), parent) << "the keyboard goes back to the host";
}

TEST_F(Win32FrameTest, ClickingIntoTheHostEndsTheEditAndKeepsTheText)
{
    click(390, 28);
    ASSERT_TRUE(idleUntil([&] { return field->isEditing(); }));
    typeText(L"!");
    // Waits until no input is left in the queue, so the typed character has reached the field
    // before the focus moves.
    ASSERT_TRUE(idleUntil([] { return HIWORD(GetQueueStatus(QS_ALLINPUT)) == 0; }));
    // The host takes the keyboard, as a click into its own window does.
    SetFocus(parent);
    // Losing focus ends the edit and keeps the text typed so far, with a single report.
    ASSERT_TRUE(idleUntil([&] { return !field->isEditing(); }));
    EXPECT_STREQ(field->getText(), "Grand Piano!");
    EXPECT_EQ(listener.reports, (Reports{{kFieldTag, field->getValue()}}));
    EXPECT_EQ(GetFocus(), parent);
}

}  // namespace
}  // namespace tolvaren::testing
