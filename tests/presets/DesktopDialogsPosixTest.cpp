/*
 * Tests the POSIX desktop dialogs by putting logging shell scripts on PATH in place of zenity and
 * kdialog, so the real process code starts, reads and waits for them. FakeDesktop writes those
 * scripts. answer() prepares the output and exit status of call n, and calls() parses the shared
 * log back into one argument list per call. answerOf and waitUntilClosed poll a chooser or an
 * error box the way the window's idle calls do. The tests cover the exact arguments, the
 * preference for zenity over kdialog, the code's own overwrite question and the path from a
 * FileCommand to the store or an error box. The last test uses WaitingDesktop to keep a real
 * chooser open and checks that it ends when its command is destroyed.
 */
#include "presets/DesktopDialogs.h"

#include "presets/BankStore.h"
#include "presets/FileCommands.h"
#include "presets/Messages.h"
#include "presets/ProgramFixtures.h"
#include "presets/WaitingDesktop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tolvaren {
namespace {

using testing::BankStore;
using testing::TempFolder;
using testing::WaitingDesktop;
using testing::writeBytes;

namespace fs = std::filesystem;
using Call = std::vector<std::string>;

// Stands in for the desktop's helper programs: the named tools become scripts that log their
// arguments and answer call n with the prepared output and exit status, and PATH holds only
// them, so the real process code runs without anyone at the screen.
class FakeDesktop {
public:
    explicit FakeDesktop(std::initializer_list<const char*> tools)
    {
        for (const char* tool : tools) {
            // The script numbers calls through one "calls" file shared by every tool, so answer(n)
            // addresses the nth call whichever tool makes it. A missing out.n gives empty output
            // and a missing status.n gives exit 0. The script sets its own PATH because the test's
            // PATH holds only this folder, and cat and tr must still be found. Each argument goes
            // through printf '%s\n' and tr, so its final newline and any inner ones become '~'.
            writeBytes(folder_ / tool,
                       "#!/bin/sh\n"
                       "PATH=/usr/bin:/bin\n"
                       "dir=\"${0%/*}\"\n"
                       "n=$(($(cat \"$dir/calls\" 2>/dev/null || echo 0) + 1))\n"
                       "echo $n > \"$dir/calls\"\n"
                       "{ echo \"${0##*/}\"; for a in \"$@\"; do printf '%s\\n' \"$a\" | tr '\\n' '~'; echo; done;"
                       " echo ---; } >> \"$dir/log\"\n"
                       "cat \"$dir/out.$n\" 2>/dev/null\n"
                       "exit $(cat \"$dir/status.$n\" 2>/dev/null || echo 0)\n");
            // Without the execute bit the process code could not start the script as a program.
            fs::permissions(folder_ / tool, fs::perms::owner_all);
        }
        savedPath_ = std::getenv("PATH");
        // Only the fake tools can be found now. An empty tool list leaves no dialog program at
        // all, which the no-chooser test relies on.
        setenv("PATH", folder_.path().c_str(), 1);
    }

    // Puts back the PATH saved at construction, so later tests see the real environment.
    ~FakeDesktop() { setenv("PATH", savedPath_.c_str(), 1); }

    // Calls are numbered from 1 across all tools. A nonzero status is how the tests play "cancel"
    // or "no".
    void answer(int call, const std::string& output, int status = 0)
    {
        writeBytes(folder_ / ("out." + std::to_string(call)), output);
        writeBytes(folder_ / ("status." + std::to_string(call)), std::to_string(status));
    }

    // Each call as the program name and its arguments; a line break inside one shows as "~".
    std::vector<Call> calls() const
    {
        // Starts with one empty call so the first lines have a place to go. Each "---" opens the
        // next call, which leaves one empty call at the end for pop_back to drop. With no log at
        // all, the result is empty.
        std::vector<Call> calls(1);
        std::ifstream log(folder_ / "log");
        for (std::string line; std::getline(log, line);) {
            if (line == "---")
                calls.emplace_back();
            else
                calls.back().push_back(line.back() == '~' ? line.substr(0, line.size() - 1) : line);
        }
        calls.pop_back();
        return calls;
    }

private:
    TempFolder folder_;
    std::string savedPath_;
};

// A made-up owner handle. The tests expect its value in decimal after zenity's "--attach=" and
// kdialog's "--attach". Passing nullptr instead drops "--modal" and "--attach" from the call.
void* const kOwner = reinterpret_cast<void*>(4660);

// Looks at the chooser as the window's idle calls do, until the user has answered.
FileChoice answerOf(const std::unique_ptr<FileChooser>& chooser)
{
    // answer() stays empty while the chooser process runs. This loop never gives up, so a test
    // that never answers hangs here.
    for (;;) {
        if (auto choice = chooser->answer())
            return *choice;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Folds every outcome other than Chosen, such as a cancel, into nullopt, so tests compare against
// a single optional.
std::optional<fs::path> chosenFile(DesktopDialogs& dialogs, const FileDialogRequest& request, void* owner)
{
    const FileChoice choice = answerOf(dialogs.chooseFile(request, owner));
    if (choice.outcome != FileChoice::Chosen)
        return std::nullopt;
    return choice.file;
}

// Waits for an error box as the window's idle calls do, until the user has closed it.
void waitUntilClosed(std::unique_ptr<ErrorBox> box)
{
    // A null box counts as already closed.
    while (box && !box->closed())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(DesktopDialogs, AsksZenityWithTitleFiltersAndOverwriteCheck)
{
    FakeDesktop desktop({"zenity", "kdialog"});
    // Quotes, a command substitution, & and markup must come back verbatim. This shows that
    // neither the arguments nor the answer pass through a shell. The name has no extension, so
    // ".qvp" is expected to be added.
    const std::string awkward = "/home/u/it's \"$(touch x)\" & <b>";
    desktop.answer(1, awkward + "\n");
    desktop.answer(2, "/home/u/bank.v1\n");
    // Exit status 1 with no output plays the user cancelling the third chooser.
    desktop.answer(3, "", 1);
    DesktopDialogs dialogs;

    EXPECT_EQ(chosenFile(dialogs, kSavePresetDialog, kOwner), fs::path(awkward + ".qvp"));
    EXPECT_EQ(chosenFile(dialogs, kLoadBankDialog, nullptr), fs::path("/home/u/bank.v1"));
    EXPECT_EQ(chosenFile(dialogs, kSaveBankDialog, nullptr), std::nullopt) << "cancelled";

    // Each call passes both zenity and kdialog, but only zenity appears in the log, so zenity is
    // preferred. Save requests add "--save --confirm-overwrite", and filters use zenity's "Name |
    // pattern" form with All Files last.
    const std::vector<Call> expected = {
        {"zenity", "--title=Save Preset", "--modal", "--attach=4660", "--file-selection", "--save",
         "--confirm-overwrite", "--file-filter=Preset Files (*.qvp) | *.qvp", "--file-filter=All Files (*.*) | *"},
        {"zenity", "--title=Load Bank", "--file-selection", "--file-filter=Preset Banks (*.qvb) | *.qvb",
         "--file-filter=All Files (*.*) | *"},
        {"zenity", "--title=Save Bank", "--file-selection", "--save", "--confirm-overwrite",
         "--file-filter=Preset Banks (*.qvb) | *.qvb", "--file-filter=All Files (*.*) | *"},
    };
    EXPECT_EQ(desktop.calls(), expected);
}

TEST(DesktopDialogs, AsksBeforeReplacingAFileFoundOnlyWithTheDefaultExtension)
{
    FakeDesktop desktop({"zenity"});
    TempFolder folder;
    writeBytes(folder / "song.qvp", "kept");
    // The user types "song", which zenity's own check finds free. The code then adds ".qvp", finds
    // song.qvp taken and asks with --question. Call 2 answers no, which reopens the chooser, and
    // call 4 answers yes.
    desktop.answer(1, (folder / "song").string() + "\n");
    desktop.answer(2, "", 1);  // no, choose again
    desktop.answer(3, (folder / "song").string() + "\n");
    desktop.answer(4, "", 0);  // yes, replace
    DesktopDialogs dialogs;

    EXPECT_EQ(chosenFile(dialogs, kSavePresetDialog, nullptr), folder / "song.qvp");
    const std::vector<Call> calls = desktop.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], (Call{"zenity", "--title=Save Preset", "--question", "--no-markup",
                              "--text=song.qvp already exists.~Do you want to replace it?"}));
    // With no owner, "--file-selection" directly follows the name and title.
    EXPECT_EQ(calls[2][2], "--file-selection") << "the chooser again";
}

TEST(DesktopDialogs, FallsBackToKdialog)
{
    FakeDesktop desktop({"kdialog"});
    desktop.answer(1, "/home/u/a.qvp\n");
    DesktopDialogs dialogs;

    EXPECT_EQ(chosenFile(dialogs, kLoadPresetDialog, kOwner), fs::path("/home/u/a.qvp"));
    waitUntilClosed(dialogs.showError(kMessageNotPreset, nullptr));
    const std::vector<Call> expected = {
        {"kdialog", "--title", "Load Preset", "--attach", "4660", "--getopenfilename", ".",
         "*.qvp|Preset Files (*.qvp)~*|All Files (*.*)"},
        {"kdialog", "--title", "Error", "--error", kMessageNotPreset},
    };
    EXPECT_EQ(desktop.calls(), expected);
}

TEST(DesktopDialogs, ShowsErrorsWithZenity)
{
    FakeDesktop desktop({"zenity"});
    DesktopDialogs dialogs;
    waitUntilClosed(dialogs.showError(kMessageNotSaved, kOwner));
    // --no-markup keeps the message text from being read as markup.
    EXPECT_EQ(desktop.calls(), (std::vector<Call>{{"zenity", "--title=Error", "--modal", "--attach=4660",
                                                    "--error", "--no-markup",
                                                    std::string("--text=") + kMessageNotSaved}}));
}

TEST(DesktopDialogs, SaysSoWhenTheDesktopHasNoFileChooser)
{
    FakeDesktop desktop({});
    DesktopDialogs dialogs;
    BankStore store;
    ::testing::internal::CaptureStderr();
    // With no dialog program, the command ends at its first look. The error has no box to go to,
    // so it is written to stderr.
    EXPECT_TRUE(FileCommand(FileCommandKind::SavePreset, 0, nullptr, dialogs, store).poll());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("Error: ") + kMessageNoFileChooser + "\n");
}

TEST(DesktopDialogs, CarryALoadFromChooserToErrorBox)
{
    FakeDesktop desktop({"zenity"});
    TempFolder folder;
    // The file carries the bank header, so a preset load must refuse it. Call 2 is then the error
    // box, and nothing reaches the store.
    writeBytes(folder / "a bank.qvb", "Tolvaren Preset Bank\n");
    desktop.answer(1, (folder / "a bank.qvb").string() + "\n");
    BankStore store;
    DesktopDialogs dialogs;

    FileCommand command(FileCommandKind::LoadPreset, 0, kOwner, dialogs, store);
    while (!command.poll())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::vector<Call> calls = desktop.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (Call{"zenity", "--title=Error", "--modal", "--attach=4660", "--error", "--no-markup",
                              std::string("--text=") + kMessageNotPreset}));
    EXPECT_TRUE(store.loads.empty());
}

// The chooser is a program of its own: while it stands open the window's thread only looks at
// it, and a command given up (its window closed) ends the program and reads nothing.
TEST(DesktopDialogs, AnOpenChooserIsLookedAtWithoutWaitingAndEndedWithItsCommand)
{
    WaitingDesktop desktop;
    TempFolder folder;
    writeBytes(folder / "plain.qvp", "Tolvaren Preset\n0.5 0.751 0.5 0.5 0.452 0.5 0 0.5 0 0.5 0 0 1 Plain Piano\n");
    BankStore store;
    DesktopDialogs dialogs;

    // Load into program 4. The chooser process is started by this constructor.
    auto command = std::make_unique<FileCommand>(FileCommandKind::LoadPreset, 4, kOwner, dialogs, store);
    const pid_t chooser = desktop.started();
    // A zero id would mean no chooser process started.
    ASSERT_NE(chooser, 0);
    for (int look = 0; look < 3; ++look)
        EXPECT_FALSE(command->poll()) << "the user has not answered yet";
    // Destroying the command while its chooser is open must end and reap that process.
    command.reset();
    EXPECT_FALSE(WaitingDesktop::exists(chooser)) << "ended and reaped";
    // An answer given after the command is gone has nowhere to go, so no load may be recorded.
    desktop.choose(folder / "plain.qvp");
    EXPECT_TRUE(store.loads.empty());

    command = std::make_unique<FileCommand>(FileCommandKind::LoadPreset, 4, kOwner, dialogs, store);
    // started(2) waits for the second chooser, the one the new command opened.
    ASSERT_NE(desktop.started(2), 0);
    while (!command->poll())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(store.loads, std::vector<int>{4});
    EXPECT_TRUE(testing::sameProgram(store.bank[4], testing::kPlainPiano));
}

}  // namespace
}  // namespace tolvaren
