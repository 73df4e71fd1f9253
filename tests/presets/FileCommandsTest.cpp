#include "presets/FileCommands.h"

#include "presets/Messages.h"
#include "presets/ProgramFile.h"
#include "presets/ProgramFixtures.h"
#include "presets/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvaren {
namespace {

using testing::fillFreshBank;
using testing::kEmpty;
using testing::kPlainPiano;
using testing::readBytes;
using testing::sameProgram;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

void* const kOwner = reinterpret_cast<void*>(0x5eed);

class FileCommands : public ::testing::Test {
protected:
    FileCommands()
    {
        fillFreshBank(bank);
        fillFreshBank(original);
    }

    bool bankUnchangedExcept(int changed = -1)
    {
        for (int i = 0; i < kNumPrograms; ++i)
            if (i != changed && !sameProgram(bank[i], original[i]))
                return false;
        return true;
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    Program bank[kNumPrograms];
    Program original[kNumPrograms];
};

TEST_F(FileCommands, SavePresetWritesTheGivenProgram)
{
    dialogs.answers = {folder / "five.qvp"};
    savePreset(bank, 5, kOwner, dialogs);

    ASSERT_EQ(dialogs.requests, std::vector<const FileDialogRequest*>{&kSavePresetDialog});
    EXPECT_EQ(dialogs.owners, std::vector<void*>{kOwner});
    EXPECT_TRUE(dialogs.errors.empty());
    Program saved = kEmpty;
    ASSERT_EQ(readPresetFile(folder / "five.qvp", saved), ReadOutcome::Read);
    EXPECT_TRUE(sameProgram(saved, bank[5]));
}

TEST_F(FileCommands, SaveBankWritesAllPrograms)
{
    dialogs.answers = {folder / "all.qvb"};
    saveBank(bank, kOwner, dialogs);

    ASSERT_EQ(dialogs.requests, std::vector<const FileDialogRequest*>{&kSaveBankDialog});
    EXPECT_TRUE(dialogs.errors.empty());
    Program saved[kNumPrograms];
    ASSERT_EQ(readBankFile(folder / "all.qvb", saved), ReadOutcome::Read);
    for (int i = 0; i < kNumPrograms; ++i)
        EXPECT_TRUE(sameProgram(saved[i], bank[i]));
}

TEST_F(FileCommands, ASaveThatFailsSaysSoAndKeepsTheOldFile)
{
    fs::create_directory(folder / "taken.qvp");
    writeBytes(folder / "kept.qvb", "previous");
    dialogs.answers = {folder / "taken.qvp", folder / "missing folder" / "x.qvb"};
    savePreset(bank, 0, kOwner, dialogs);
    saveBank(bank, kOwner, dialogs);

    EXPECT_EQ(dialogs.errors, (std::vector<std::string>{kMessageNotSaved, kMessageNotSaved}));
    EXPECT_EQ(dialogs.owners, (std::vector<void*>{kOwner, kOwner, kOwner, kOwner}));
    EXPECT_TRUE(fs::is_directory(folder / "taken.qvp"));
    EXPECT_EQ(readBytes(folder / "kept.qvb"), "previous");
}

TEST_F(FileCommands, ACancelledDialogDoesNothing)
{
    savePreset(bank, 0, kOwner, dialogs);
    saveBank(bank, kOwner, dialogs);
    EXPECT_FALSE(loadPreset(bank, 0, kOwner, dialogs));
    EXPECT_FALSE(loadBank(bank, kOwner, dialogs));

    EXPECT_EQ(dialogs.requests, (std::vector<const FileDialogRequest*>{
                                    &kSavePresetDialog, &kSaveBankDialog, &kLoadPresetDialog, &kLoadBankDialog}));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(bankUnchangedExcept());
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(FileCommands, WithoutABankOrWithABadIndexNoDialogOpens)
{
    savePreset(nullptr, 0, kOwner, dialogs);
    saveBank(nullptr, kOwner, dialogs);
    EXPECT_FALSE(loadPreset(nullptr, 0, kOwner, dialogs));
    EXPECT_FALSE(loadBank(nullptr, kOwner, dialogs));
    savePreset(bank, kNumPrograms, kOwner, dialogs);
    EXPECT_FALSE(loadPreset(bank, -1, kOwner, dialogs));
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(FileCommands, LoadsReportTheirOutcome)
{
    const std::string plainLine = "0.5 0.751 0.5 0.5 0.452 0.5 0 0.5 0 0.5 0 0 1 Plain Piano\n";
    writeBytes(folder / "plain.qvp", "Tolvaren Preset\n" + plainLine);
    writeBytes(folder / "header only.qvp", "Tolvaren Preset\n");
    writeBytes(folder / "plain.qvb", "Tolvaren Preset Bank\n" + plainLine + plainLine);
    fs::create_directory(folder / "folder.qvp");

    enum Command { LoadPreset, LoadBank };
    const struct {
        Command command;
        const char* file;
        bool loaded;
        const char* error;
        int changedProgram;  // -1: none, kNumPrograms: 0 and 1
    } cases[] = {
        {LoadPreset, "plain.qvp", true, nullptr, 7},
        {LoadPreset, "header only.qvp", true, nullptr, -1},
        {LoadPreset, "plain.qvb", false, kMessageNotPreset, -1},
        {LoadPreset, "vanished.qvp", false, kMessageNotOpened, -1},
        {LoadPreset, "folder.qvp", false, kMessageNotOpened, -1},
        {LoadBank, "plain.qvb", true, nullptr, kNumPrograms},
        {LoadBank, "plain.qvp", false, kMessageNotBank, -1},
        {LoadBank, "vanished.qvb", false, kMessageNotOpened, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fillFreshBank(bank);
        dialogs = ScriptedDialogs();
        dialogs.answers = {folder / c.file};
        const bool loaded = c.command == LoadPreset ? loadPreset(bank, 7, kOwner, dialogs)
                                                    : loadBank(bank, kOwner, dialogs);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(dialogs.requests.at(0), c.command == LoadPreset ? &kLoadPresetDialog : &kLoadBankDialog);
        EXPECT_EQ(dialogs.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        if (c.changedProgram == kNumPrograms) {
            EXPECT_TRUE(sameProgram(bank[0], kPlainPiano));
            EXPECT_TRUE(sameProgram(bank[1], kPlainPiano));
            for (int i = 2; i < kNumPrograms; ++i)
                EXPECT_TRUE(sameProgram(bank[i], original[i]));
        } else {
            EXPECT_TRUE(bankUnchangedExcept(c.changedProgram));
            if (c.changedProgram >= 0) {
                EXPECT_TRUE(sameProgram(bank[c.changedProgram], kPlainPiano));
            }
        }
    }
}

}  // namespace
}  // namespace tolvaren
