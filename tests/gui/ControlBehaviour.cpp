/*
 * Drives kick buttons, splash screens, labels, text fields and option menus through the headless
 * window's mouse, wheel and key events, then checks the tag and value pairs the listener received
 * and the begin and end entries the editor recorded. The WidgetTest fixture supplies the frame,
 * window, listener, editor and parent, and add() places each control in the frame. The text field
 * and option menu fixtures build one control in SetUp, so every test starts from the same text
 * "Piano" or the same six menu entries. Case tables reset the state they share before each case,
 * because the control persists between cases.
 */
#include <gtest/gtest.h>

#include "gui/CKickButton.h"
#include "gui/CKnob.h"
#include "gui/COptionMenu.h"
#include "gui/CSplashScreen.h"
#include "gui/CTextEdit.h"
#include "gui/CTextLabel.h"
#include "gui/WidgetFixture.h"

namespace {

using ControlTest = WidgetTest;

TEST_F(ControlTest, KickButtonReportsOnRelease)
{
    // Tag 103, placed at 10..26 on both axes, so (15, 15) is on it and (80, 80) is off it.
    auto* button = add(new CKickButton({10, 10, 26, 26}, &listener, 103, 16, nullptr, {0, 0}));

    window().mouseDown(15, 15, kLButton);
    EXPECT_EQ(button->getValue(), 1.0f);
    EXPECT_TRUE(listener.reports.empty());
    // The release alone reports, and it reports twice: the pressed value 1, then 0 as the button
    // springs back.
    window().mouseUp(15, 15, 0);
    EXPECT_EQ(listener.reports, (Reports{{103, 1.0f}, {103, 0.0f}}));

    listener.reports.clear();
    // A press that is dragged off the button and released there still begins and ends an edit,
    // which is why four edit entries are expected, yet only the 0 is reported.
    window().mouseDown(15, 15, kLButton);
    window().mouseMoved(80, 80, kLButton);
    EXPECT_EQ(button->getValue(), 0.0f);  // shown released while the pointer is away
    window().mouseUp(80, 80, 0);
    EXPECT_EQ(listener.reports, (Reports{{103, 0.0f}}));
    EXPECT_EQ(editor.edits, (Edits{"b103", "e103", "b103", "e103"}));
}

TEST_F(ControlTest, SplashOpensAsModalViewAndClosesOnAClick)
{
    auto* knob = add(new CKnob({100, 40, 140, 80}, &listener, 7, nullptr));
    knob->setValue(0.5f);
    // The splash is placed at 10..50 by 10..20, so the click at (20, 15) opens it. The knob at
    // 100..140 by 40..80 lies under the later events at (120, 60).
    auto* splash = add(new CSplashScreen({10, 10, 50, 20}, &listener, 101, nullptr,
                                         {0, 0, 200, 100}, {0, 0}));

    window().click(20, 15);
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_EQ(listener.reports, (Reports{{101, 1.0f}}));
    EXPECT_FALSE(frame->setModalView(splash)) << "a second modal view is refused";

    // While it shows, nothing beneath takes the mouse, the wheel or keys.
    window().wheel(120, 60, 1);
    window().mouseDown(120, 60, kRButton);
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(frame->getModalView() != nullptr, true);

    // This click lands on the knob's area, but only the splash handles it and closes, so the knob
    // keeps 0.5 and the splash reports 0.
    window().click(120, 60);
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(listener.reports, (Reports{{101, 1.0f}, {101, 0.0f}}));
}

TEST_F(ControlTest, LabelRedrawsOnlyForANewText)
{
    auto* label = add(new CTextLabel({0, 0, 60, 16}));
    label->setText("Voices 00");
    // The idle draws the label and clears its dirty mark, so the next isDirty() reflects only the
    // repeated setText.
    frame->idle();
    label->setText("Voices 00");
    EXPECT_FALSE(label->isDirty());
    label->setText("Voices 01");
    EXPECT_TRUE(label->isDirty());
    EXPECT_STREQ(label->getText(), "Voices 01");
}

class TextEditTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The field spans 10..190 by 10..26 with tag 102, so every click at (180, 18) lands right
        // of "Piano".
        field = add(new CTextEdit({10, 10, 190, 26}, &listener, 102, "Piano"));
    }
    CTextEdit* field = nullptr;
};

TEST_F(TextEditTest, TypingAndEnterReportTheNewText)
{
    window().click(180, 18);  // right of the text: the caret goes to its end
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(window().keyboardFocus);
    // Trace: " 2" gives "Piano 2". Home and "My " give "My Piano 2". End and Backspace give "My
    // Piano ". "3", Left and Delete remove that 3 again, and the last character is appended, which
    // yields the text expected below.
    window().type(" 2");
    window().key(VKEY_HOME);
    window().type("My ");
    window().key(VKEY_END);
    window().key(VKEY_BACK);
    window().type("3");
    window().key(VKEY_LEFT);
    window().key(VKEY_DELETE);
    window().type("é");
    EXPECT_STREQ(field->getText(), "Piano") << "the text changes only when the edit ends";
    window().key(VKEY_RETURN);
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(window().keyboardFocus);
    EXPECT_STREQ(field->getText(), "My Piano é");
    EXPECT_EQ(listener.reports.size(), 1u);
    // One begin and end pair covers the whole typing session.
    EXPECT_EQ(editor.edits, (Edits{"b102", "e102"}));
}

TEST_F(TextEditTest, SelectionClipboardAndControlKeys)
{
    using Steps = void (*)(platform::HeadlessWindow&);
    struct Case {
        const char* name;
        Steps steps;
        const char* text;
        const char* clipboard;
    };
    const Case cases[] = {
        {"Ctrl+A then typing replaces everything",
         [](platform::HeadlessWindow& w) {
             w.control('a');
             w.type("Organ");
         },
         "Organ", ""},
        {"Ctrl+A then Backspace empties",
         [](platform::HeadlessWindow& w) {
             w.control('a');
             w.key(VKEY_BACK);
         },
         "", ""},
        {"Ctrl+A, Ctrl+C copies and keeps",
         [](platform::HeadlessWindow& w) {
             w.control('a');
             w.control('c');
         },
         "Piano", "Piano"},
        {"Shift+Left selects, Ctrl+X cuts",
         [](platform::HeadlessWindow& w) {
             w.key(VKEY_LEFT, MODIFIER_SHIFT);
             w.key(VKEY_LEFT, MODIFIER_SHIFT);
             w.control('x');
         },
         "Pia", "no"},
        {"Ctrl+V pastes at the caret",
         [](platform::HeadlessWindow& w) {
             w.key(VKEY_HOME);
             w.type("x");
             w.key(VKEY_LEFT, MODIFIER_SHIFT);
             w.control('c');
             w.key(VKEY_END);
             w.control('v');
         },
         "xPianox", "x"},
        {"Ctrl+B and others neither type nor change",
         [](platform::HeadlessWindow& w) {
             w.control('b');
             w.control('z');
         },
         "Piano", ""},
        {"a move ends the selection",
         [](platform::HeadlessWindow& w) {
             w.control('a');
             w.key(VKEY_RIGHT);
             w.type("!");
         },
         "Piano!", ""},
    };
    // Each case restores "Piano", empties the clipboard, opens the edit with the caret at the end
    // and commits with Return, so the expected text is the committed one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText("Piano");
        parent.clipboard.clear();
        // Shift+Left twice from the end selects "no", so the cut leaves "Pia". In the paste case
        // the selected "x" is copied and then pasted after the end.
        window().click(180, 18);
        window().key(VKEY_END);
        c.steps(window());
        window().key(VKEY_RETURN);
        EXPECT_STREQ(field->getText(), c.text);
        EXPECT_EQ(parent.clipboard, c.clipboard);
    }
    // A paste with line breaks and more than fits keeps the text's characters that fit.
    field->setMaxLength(8);
    field->setText("");
    // The line break does not reach the text, and "Upright " is exactly the eight the limit
    // allows, so nothing after it is kept.
    parent.clipboard = "Up\nright \xC3\xA9\xC3\xA9";
    window().click(180, 18);
    window().control('v');
    window().key(VKEY_RETURN);
    EXPECT_STREQ(field->getText(), "Upright ");
    EXPECT_EQ(window().control('a'), false) << "no edit, no command";
}

TEST_F(TextEditTest, HowAnEditEnds)
{
    struct Case {
        const char* name;
        void (*end)(platform::HeadlessWindow&);
        const char* text;
        size_t reports;
    };
    // Each case types "!" after "Piano" and then ends the edit its own way. Escape alone discards
    // the edit and sends no report.
    const Case cases[] = {
        {"escape gives the old text back",
         [](platform::HeadlessWindow& w) { w.key(VKEY_ESCAPE); }, "Piano", 0},
        {"a click elsewhere keeps the edit", [](platform::HeadlessWindow& w) { w.click(100, 80); },
         "Piano!", 1},
        {"losing the keyboard keeps the edit", [](platform::HeadlessWindow& w) { w.loseFocus(); },
         "Piano!", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reports are cleared per case so each count covers only that case's edit.
        field->setText("Piano");
        listener.reports.clear();
        window().click(180, 18);
        window().type("!");
        c.end(window());
        EXPECT_FALSE(field->isEditing());
        EXPECT_STREQ(field->getText(), c.text);
        EXPECT_EQ(listener.reports.size(), c.reports);
    }
}

TEST_F(TextEditTest, AnUnchangedTextIsNotReportedAndLongTextsAreCapped)
{
    window().click(180, 18);
    // Committing "Piano" unchanged sends no report.
    window().key(VKEY_RETURN);
    EXPECT_TRUE(listener.reports.empty());

    window().click(180, 18);
    // The field already holds "Piano", so 300 more characters would far exceed 255. The text stops
    // at 255 characters in all.
    for (int i = 0; i < 300; ++i)
        window().type("x");
    window().key(VKEY_RETURN);
    EXPECT_EQ(std::string(field->getText()).size(), 255u);

    // A character that would not fit whole is refused, not cut.
    field->setMaxLength(5);
    field->setText("");
    window().click(180, 18);
    // With a limit of 5, "abcd" fits, and the character after it would overflow, so it is dropped
    // whole rather than split.
    window().type("abcd\xC3\xA9");
    window().key(VKEY_RETURN);
    EXPECT_STREQ(field->getText(), "abcd");
}

TEST_F(TextEditTest, TextSetWhileEditingWaitsBehindTheEdit)
{
    window().click(180, 18);
    window().type("s");
    // A text set during the edit does not replace what the user is typing: Return commits
    // "Pianos".
    field->setText("Organ");
    window().key(VKEY_RETURN);
    EXPECT_STREQ(field->getText(), "Pianos");
}

class OptionMenuTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        menu = add(new COptionMenu({10, 10, 26, 26}, &listener, 105));
        menu->addEntry("Save");
        menu->addEntry("Load");
        menu->addSeparator();
        // The entries are Save 0, Load 1, separator 2, Organ 3, "" 4 and "-" 5, so indices count
        // the separator.
        for (const char* title : {"Organ", "", "-"})
            menu->addEntry(title);
        menu->setNbItemsPerColumn(2);
    }
    COptionMenu* menu = nullptr;
};

TEST_F(OptionMenuTest, ChoicesAreReportedByIndex)
{
    struct Case {
        const char* name;
        int choice;  // -1: dismissed
        Reports reports;
    };
    const Case cases[] = {
        {"an entry", 3, {{105, 3.0f}}},
        {"an empty entry", 4, {{105, 4.0f}}},
        {"a separator cannot be chosen", 2, {}},
        {"an entry titled like a separator", 5, {{105, 5.0f}}},
        {"dismissed", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.reports.clear();
        editor.edits.clear();
        if (c.choice >= 0)
            parent.menuChoices.push_back(c.choice);
        window().click(15, 15);
        EXPECT_EQ(listener.reports, c.reports);
        // Every opening begins and ends an edit, even when nothing is chosen, and the menu does
        // not stay as the focus view.
        EXPECT_EQ(editor.edits, (Edits{"b105", "e105"}));
        EXPECT_EQ(frame->getFocusView(), nullptr);
    }
    ASSERT_EQ(parent.lastMenu.size(), 6u);
    EXPECT_TRUE(parent.lastMenu[2].separator);
    EXPECT_FALSE(parent.lastMenu[5].separator);
    EXPECT_EQ(parent.lastMenu[5].title, "-");
    EXPECT_EQ(parent.lastMenu[3].title, "Organ");
    EXPECT_EQ(parent.lastMenuItemsPerColumn, 2);
}

TEST_F(OptionMenuTest, OnlyLeftRightOrAppleOpenIt)
{
    // A middle click does not open the menu but is still recorded as the last button.
    window().click(15, 15, kMButton);
    EXPECT_EQ(parent.menusShown, 0);
    EXPECT_EQ(menu->getLastButton(), kMButton);
    window().click(15, 15, kRButton);
    EXPECT_EQ(parent.menusShown, 1);
}

}  // namespace
