#include "presets/DesktopDialogs.h"

#include "presets/FileCommands.h"
#include "presets/Messages.h"
#include "presets/ProgramFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolvaren {
namespace {

using testing::TempFolder;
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
            fs::permissions(folder_ / tool, fs::perms::owner_all);
        }
        savedPath_ = std::getenv("PATH");
        setenv("PATH", folder_.path().c_str(), 1);
    }

    ~FakeDesktop() { setenv("PATH", savedPath_.c_str(), 1); }

    void answer(int call, const std::string& output, int status = 0)
    {
        writeBytes(folder_ / ("out." + std::to_string(call)), output);
        writeBytes(folder_ / ("status." + std::to_string(call)), std::to_string(status));
    }

    // Each call as the program name and its arguments; a line break inside one shows as "~".
    std::vector<Call> calls() const
    {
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

void* const kOwner = reinterpret_cast<void*>(4660);

TEST(DesktopDialogs, AsksZenityWithTitleFiltersAndOverwriteCheck)
{
    FakeDesktop desktop({"zenity", "kdialog"});
    const std::string awkward = "/home/u/it's \"$(touch x)\" & <b>";
    desktop.answer(1, awkward + "\n");
    desktop.answer(2, "/home/u/bank.v1\n");
    desktop.answer(3, "", 1);
    DesktopDialogs dialogs;

    EXPECT_EQ(dialogs.chooseFile(kSavePresetDialog, kOwner), fs::path(awkward + ".qvp"));
    EXPECT_EQ(dialogs.chooseFile(kLoadBankDialog, nullptr), fs::path("/home/u/bank.v1"));
    EXPECT_EQ(dialogs.chooseFile(kSaveBankDialog, nullptr), std::nullopt) << "cancelled";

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
    desktop.answer(1, (folder / "song").string() + "\n");
    desktop.answer(2, "", 1);  // no, choose again
    desktop.answer(3, (folder / "song").string() + "\n");
    desktop.answer(4, "", 0);  // yes, replace
    DesktopDialogs dialogs;

    EXPECT_EQ(dialogs.chooseFile(kSavePresetDialog, nullptr), folder / "song.qvp");
    const std::vector<Call> calls = desktop.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], (Call{"zenity", "--title=Save Preset", "--question", "--no-markup",
                              "--text=song.qvp already exists.~Do you want to replace it?"}));
    EXPECT_EQ(calls[2][2], "--file-selection") << "the chooser again";
}

TEST(DesktopDialogs, FallsBackToKdialog)
{
    FakeDesktop desktop({"kdialog"});
    desktop.answer(1, "/home/u/a.qvp\n");
    DesktopDialogs dialogs;

    EXPECT_EQ(dialogs.chooseFile(kLoadPresetDialog, kOwner), fs::path("/home/u/a.qvp"));
    dialogs.showError(kMessageNotPreset, nullptr);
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
    dialogs.showError(kMessageNotSaved, kOwner);
    EXPECT_EQ(desktop.calls(), (std::vector<Call>{{"zenity", "--title=Error", "--modal", "--attach=4660",
                                                    "--error", "--no-markup",
                                                    std::string("--text=") + kMessageNotSaved}}));
}

TEST(DesktopDialogs, SaysSoWhenTheDesktopHasNoFileChooser)
{
    FakeDesktop desktop({});
    DesktopDialogs dialogs;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs.chooseFile(kSavePresetDialog, nullptr), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("Error: ") + kMessageNoFileChooser + "\n");
}

TEST(DesktopDialogs, CarryALoadFromChooserToErrorBox)
{
    FakeDesktop desktop({"zenity"});
    TempFolder folder;
    writeBytes(folder / "a bank.qvb", "Tolvaren Preset Bank\n");
    desktop.answer(1, (folder / "a bank.qvb").string() + "\n");
    Program bank[kNumPrograms];
    testing::fillFreshBank(bank);
    DesktopDialogs dialogs;

    EXPECT_FALSE(loadPreset(bank, 0, kOwner, dialogs));
    const std::vector<Call> calls = desktop.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (Call{"zenity", "--title=Error", "--modal", "--attach=4660", "--error", "--no-markup",
                              std::string("--text=") + kMessageNotPreset}));
    EXPECT_TRUE(testing::sameProgram(bank[0], testing::kFactoryPrograms[0]));
}

}  // namespace
}  // namespace tolvaren
