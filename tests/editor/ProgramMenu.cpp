/*
 * Checks the program menu through the real editor: four file commands, a separator and one entry
 * per program under its current name, and what choosing each entry does. File commands run against
 * scripted dialogs or, outside Windows, a chooser the test holds open. The cases cover saved and
 * reloaded presets and banks, failed loads, closing mid-dialog, and the in-window message when no
 * chooser exists.
 */
#include "editor/EditorFixture.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "editor/MessageView.h"
#include "presets/Messages.h"
#include "presets/ScriptedDialogs.h"
#ifndef _WIN32
#include "presets/WaitingDesktop.h"
#endif
#include "support/TempFolder.h"

using namespace tolvaren;

namespace {

// The menu button's point; each click on it opens the menu and takes the next scripted choice from
// parent.menuChoices.
const CPoint kMenu{340, 120};

TEST_F(EditorTest, TheMenuListsCommandsAndEveryNameAsItIsNow)
{
    ASSERT_TRUE(open());
    dispatch(record, effSetProgram, 0, 3);
    char renamed[] = "Felt Upright";
    dispatch(record, effSetProgramName, 0, 0, renamed);
    dispatch(record, effSetProgram, 0, 5);
    char separator[] = "-";
    dispatch(record, effSetProgramName, 0, 0, separator);
    dispatch(record, effSetProgram, 0, 6);
    char empty[] = "";
    dispatch(record, effSetProgramName, 0, 0, empty);

    window().click(kMenu.h, kMenu.v);
    const auto& menu = parent.lastMenu;
    // 104 entries: 4 commands, 1 separator and 99 programs, shown 26 to a column, which makes four
    // columns.
    ASSERT_EQ(menu.size(), 104u);
    EXPECT_EQ(parent.lastMenuItemsPerColumn, 26);
    const char* commands[] = {"Save Preset...", "Load Preset...", "Save Bank...", "Load Bank..."};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(menu[static_cast<size_t>(i)].title, commands[i]);
    EXPECT_TRUE(menu[4].separator);
    // Programs start at entry 5, so programs 3, 5 and 6 sit at entries 8, 10 and 11.
    EXPECT_EQ(menu[8].title, "Felt Upright");
    EXPECT_EQ(menu[10].title, "-");
    EXPECT_FALSE(menu[10].separator) << "a program named \"-\" is an entry like any other";
    EXPECT_EQ(menu[11].title, "");
    EXPECT_FALSE(menu[11].separator);

    struct Case {
        int entry;
        int program;  // -1: unchanged
    };
    // Entry 5 is program 0 and 103 is the last, program 98; the separator at 4 selects nothing,
    // and the empty-named entry 11 still selects program 6.
    const Case cases[] = {{5, 0}, {10, 5}, {4, -1}, {11, 6}, {103, 98}, {12, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        int before = plugin->getProgram();
        parent.menuChoices.push_back(c.entry);
        window().click(kMenu.h, kMenu.v);
        EXPECT_EQ(plugin->getProgram(), c.program < 0 ? before : c.program);
    }
}

TEST_F(EditorTest, TheMenuButtonShowsOnlyItsIcon)
{
    ASSERT_TRUE(open());
    idle();
    auto iconPixels = [&] {
        std::vector<uint32_t> pixels;
        // The 16 by 16 pixels of the icon around the menu point, compared before and after a menu
        // was opened and closed.
        for (int y = 112; y < 128; ++y)
            for (int x = 333; x < 349; ++x)
                pixels.push_back(window().pixel(x, y));
        return pixels;
    };
    auto closed = iconPixels();
    parent.menuChoices.push_back(9);
    window().click(kMenu.h, kMenu.v);
    idle();
    EXPECT_EQ(iconPixels(), closed);
    window().click(kMenu.h, kMenu.v, kMButton);
    EXPECT_EQ(parent.menusShown, 1) << "the middle button opens nothing";
}

class FileCommandTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->setDialogs(dialogs);
        ASSERT_TRUE(open());
    }
    tolvaren::testing::ScriptedDialogs dialogs;
    tolvaren::testing::TempFolder folder;
};

TEST_F(FileCommandTest, SavedPresetLoadsIntoAnotherProgramAndSelectsIt)
{
    std::filesystem::path file = folder.path() / "mine.qvp";
    record->setParameter(record, kDecay, 0.125f);
    dialogs.answers.push_back(file);
    parent.menuChoices.push_back(0);
    window().click(kMenu.h, kMenu.v);
    ASSERT_TRUE(std::filesystem::exists(file));

    dispatch(record, effSetProgram, 0, 9);
    dialogs.answers.push_back(file);
    parent.menuChoices.push_back(1);
    window().click(kMenu.h, kMenu.v);
    // Entry 1 loads into the program selected at the time, 9, and keeps it selected.
    EXPECT_EQ(plugin->getProgram(), 9);
    EXPECT_EQ(plugin->getParameter(kDecay), 0.125f);
    EXPECT_EQ(knobValue(kDecay), 0.125f) << "the knobs show what was loaded";
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(FileCommandTest, CancelledOrFailedLoadsChangeNothing)
{
    std::filesystem::path notPreset = folder.path() / "notes.qvp";
    std::ofstream(notPreset) << "shopping list\n";
    dispatch(record, effSetProgram, 0, 4);
    record->setParameter(record, kDecay, 0.25f);
    // Each answer is tried with Load Preset and Load Bank: no path is a cancel, and the shopping
    // list is a file that is not a preset.
    for (auto answer : {std::optional<std::filesystem::path>{}, std::optional(notPreset)}) {
        dialogs.answers.push_back(answer);
        parent.menuChoices.push_back(1);
        window().click(kMenu.h, kMenu.v);
        dialogs.answers.push_back(answer);
        parent.menuChoices.push_back(3);
        window().click(kMenu.h, kMenu.v);
    }
    EXPECT_EQ(plugin->getProgram(), 4);
    EXPECT_EQ(plugin->getParameter(kDecay), 0.25f);
    // Four attempts, two errors: only the unreadable file reports one, and a cancel stays silent.
    EXPECT_EQ(dialogs.errors.size(), 2u);
}

TEST_F(FileCommandTest, SavedBankLoadsAndSelectsTheFirstProgram)
{
    std::filesystem::path file = folder.path() / "all.qvb";
    char name[] = "Stage";
    dispatch(record, effSetProgram, 0, 20);
    // Program 20 is named Stage before the bank is saved with entry 2 and renamed after, so only a
    // reload can bring Stage back.
    dispatch(record, effSetProgramName, 0, 0, name);
    dialogs.answers.push_back(file);
    parent.menuChoices.push_back(2);
    window().click(kMenu.h, kMenu.v);
    char other[] = "Changed";
    dispatch(record, effSetProgramName, 0, 0, other);

    dialogs.answers.push_back(file);
    parent.menuChoices.push_back(3);
    window().click(kMenu.h, kMenu.v);
    // Loading with entry 3 selects program 0 and restores the name program 20 had when the bank
    // was saved.
    EXPECT_EQ(plugin->getProgram(), 0);
    char read[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramNameIndexed(0, 20, read);
    EXPECT_STREQ(read, "Stage");
}

#ifndef _WIN32
// The desktop's chooser stands open beside the window: the host's idle calls return and the
// window goes on, the menu offers no second file command meanwhile, and the command is carried
// out on the window's thread once the user has chosen.
TEST_F(EditorTest, AnOpenFileDialogLeavesTheWindowLiveAndLoadsWhenChosen)
{
    tolvaren::testing::TempFolder folder;
    // One line of 13 values and the name after the header, as writeProgramLine writes it.
    std::ofstream(folder.path() / "stage.qvp") << "Tolvaren Preset\n0.5 0.5 0.5 0.5 0.5 0 0 0.5 0 0.5 1 0.5 1 Stage\n";
    tolvaren::testing::WaitingDesktop desktop;
    ASSERT_TRUE(open());
    dispatch(record, effSetProgram, 0, 2);
    parent.menuChoices.push_back(1);
    window().click(kMenu.h, kMenu.v);
    ASSERT_NE(desktop.started(), 0);

    dispatch(record, effSetProgram, 0, 6);
    for (int i = 0; i < 3; ++i)
        idle();
    EXPECT_EQ(programNumber(), "07") << "the window follows the host while the dialog is open";
    parent.menuChoices.push_back(3);
    window().click(kMenu.h, kMenu.v);
    // While the chooser is open the menu holds the 99 programs alone, so entry 3 selects program 3
    // instead of loading a bank, and no second dialog opens.
    ASSERT_EQ(parent.lastMenu.size(), 99u) << "the programs alone";
    EXPECT_EQ(plugin->getProgram(), 3);
    EXPECT_EQ(desktop.dialogsOpened(), 1);

    desktop.choose(folder.path() / "stage.qvp");
    // Polls idle for up to 1000 rounds of 10 ms, about ten seconds, since the choice arrives from
    // another process.
    for (int i = 0; i < 1000 && plugin->getProgram() != 2; ++i) {
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The load goes to program 2, where the command was given, not to program 3, which was
    // selected meanwhile.
    EXPECT_EQ(plugin->getProgram(), 2) << "loaded into the program the command was given on";
    char name[kVstMaxProgNameLen + 1] = {};
    plugin->getProgramNameIndexed(0, 2, name);
    EXPECT_STREQ(name, "Stage");
    window().click(kMenu.h, kMenu.v);
    EXPECT_EQ(parent.lastMenu.size(), 104u) << "the file commands are back";
}

// Closing the window or the instance ends the dialog's program, and nothing is saved after.
TEST_F(EditorTest, ClosingWithAFileDialogOpenEndsItAndSavesNothing)
{
    tolvaren::testing::TempFolder folder;
    for (VstInt32 closing : {effEditClose, effClose}) {
        SCOPED_TRACE(closing);
        tolvaren::testing::WaitingDesktop desktop;
        ASSERT_TRUE(open());
        parent.menuChoices.push_back(2);
        window().click(kMenu.h, kMenu.v);
        const pid_t dialog = desktop.started();
        ASSERT_NE(dialog, 0);
        dispatch(record, closing);
        EXPECT_FALSE(tolvaren::testing::WaitingDesktop::exists(dialog)) << "ended and reaped";
        // effClose destroyed the fixture's instance, so a fresh one is made for the choice below
        // and for TearDown.
        if (closing == effClose) {
            effect = createEffectInstance(FakeHost::callback());
            record = effect->getAeffect();
            plugin = static_cast<tolvaren::Plugin*>(effect);
            editor = dynamic_cast<tolvaren::Editor*>(effect->getEditor());
        }
        desktop.choose(folder.path() / "all.qvb");
        idle();
        // The choice arriving after the close, with an idle to carry it out, must not write the
        // bank.
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "all.qvb"));
    }
}
#endif

// Where the desktop has neither chooser, the user still learns why nothing happened: the
// message is drawn in the window until OK is clicked.
TEST_F(EditorTest, WithoutADesktopDialogTheMessageShowsInTheWindow)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows always has its message box";
#else
    tolvaren::testing::TempFolder emptyPath;
    std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // PATH is set to an empty folder so that no chooser program can be found; it is restored right
    // after the click.
    setenv("PATH", emptyPath.path().string().c_str(), 1);
    ASSERT_TRUE(open());
    parent.menuChoices.push_back(1);
    window().click(kMenu.h, kMenu.v);
    setenv("PATH", savedPath.c_str(), 1);

    auto* message = dynamic_cast<MessageView*>(frame()->getModalView());
    ASSERT_NE(message, nullptr);
    std::string shown;
    // The message's lines joined with single spaces must give back the whole message text.
    for (const std::string& line : message->getLines())
        shown += (shown.empty() ? "" : " ") + line;
    EXPECT_EQ(shown, kMessageNoFileChooser);
    idle();
    window().click(10, 10);
    EXPECT_NE(frame()->getModalView(), nullptr) << "only OK closes it";
    CRect ok = message->getButtonRect();
    window().click(ok.left + 5, ok.top + 5);
    EXPECT_EQ(frame()->getModalView(), nullptr);
#endif
}

}  // namespace
