/*
 * Tests FileCommand against ScriptedDialogs, which record every chooser request, owner and error
 * message and answer choosers from a queue of paths. An empty queue plays a cancel. Because the
 * answers come as the dialogs open, each command ends at its first poll. The fixture keeps a fresh
 * bank in original, which store.bank is compared with to see what a command changed. The tests
 * cover saving, failed saves, cancels, program numbers outside the bank and the outcome of every
 * kind of load.
 */
#include "presets/FileCommands.h"

#include "presets/BankStore.h"
#include "presets/Messages.h"
#include "presets/ProgramFile.h"
#include "presets/ProgramFixtures.h"
#include "presets/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tolvaren {
namespace {

using testing::BankStore;
using testing::fillFreshBank;
using testing::kEmpty;
using testing::kPlainPiano;
using testing::readBytes;
using testing::sameProgram;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

// An arbitrary owner pointer, checked to reach every chooser and error box.
void* const kOwner = reinterpret_cast<void*>(0x5eed);

class FileCommands : public ::testing::Test {
protected:
    FileCommands() { fillFreshBank(original); }

    // Scripted dialogs answer as they open, so the command is over at its first look.
    void run(FileCommandKind kind, int program = 0)
    {
        FileCommand command(kind, program, kOwner, dialogs, store);
        // poll() returning true means the command has finished.
        EXPECT_TRUE(command.poll());
    }

    // The default of -1 excludes no program from the comparison.
    bool bankUnchangedExcept(int changed = -1)
    {
        for (int i = 0; i < kNumPrograms; ++i)
            if (i != changed && !sameProgram(store.bank[i], original[i]))
                return false;
        return true;
    }

    TempFolder folder;
    ScriptedDialogs dialogs;
    BankStore store;
    Program original[kNumPrograms];
};

TEST_F(FileCommands, SavePresetWritesTheGivenProgram)
{
    // Answers are used in order, one per chooser opened.
    dialogs.answers = {folder / "five.qvp"};
    run(FileCommandKind::SavePreset, 5);

    ASSERT_EQ(dialogs.requests, std::vector<const FileDialogRequest*>{&kSavePresetDialog});
    EXPECT_EQ(dialogs.owners, std::vector<void*>{kOwner});
    EXPECT_TRUE(dialogs.errors.empty());
    Program saved = kEmpty;
    ASSERT_EQ(readPresetFile(folder / "five.qvp", saved), ReadOutcome::Read);
    EXPECT_TRUE(sameProgram(saved, store.bank[5]));
    // A save changes no program, so nothing is reported to the store as loaded.
    EXPECT_TRUE(store.loads.empty());
}

TEST_F(FileCommands, SaveBankWritesAllPrograms)
{
    dialogs.answers = {folder / "all.qvb"};
    run(FileCommandKind::SaveBank);

    ASSERT_EQ(dialogs.requests, std::vector<const FileDialogRequest*>{&kSaveBankDialog});
    EXPECT_TRUE(dialogs.errors.empty());
    Program saved[kNumPrograms];
    ASSERT_EQ(readBankFile(folder / "all.qvb", saved), ReadOutcome::Read);
    for (int i = 0; i < kNumPrograms; ++i)
        EXPECT_TRUE(sameProgram(saved[i], store.bank[i]));
}

TEST_F(FileCommands, ASaveThatFailsSaysSoAndKeepsTheOldFile)
{
    // A folder already holds the preset's name, and the bank goes into a folder that does not
    // exist, so both writes fail.
    fs::create_directory(folder / "taken.qvp");
    writeBytes(folder / "kept.qvb", "previous");
    dialogs.answers = {folder / "taken.qvp", folder / "missing folder" / "x.qvb"};
    run(FileCommandKind::SavePreset);
    run(FileCommandKind::SaveBank);

    EXPECT_EQ(dialogs.errors, (std::vector<std::string>{kMessageNotSaved, kMessageNotSaved}));
    // Two choosers and two error boxes, all owned by the editor's window.
    EXPECT_EQ(dialogs.owners, (std::vector<void*>{kOwner, kOwner, kOwner, kOwner}));
    // A failed save must leave what was there: the folder remains and kept.qvb keeps its bytes.
    EXPECT_TRUE(fs::is_directory(folder / "taken.qvp"));
    EXPECT_EQ(readBytes(folder / "kept.qvb"), "previous");
}

TEST_F(FileCommands, ACancelledDialogDoesNothing)
{
    // No answers are queued, so every chooser reports a cancel.
    for (FileCommandKind kind : {FileCommandKind::SavePreset, FileCommandKind::SaveBank, FileCommandKind::LoadPreset,
                                 FileCommandKind::LoadBank})
        run(kind);

    EXPECT_EQ(dialogs.requests, (std::vector<const FileDialogRequest*>{
                                    &kSavePresetDialog, &kSaveBankDialog, &kLoadPresetDialog, &kLoadBankDialog}));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(store.loads.empty());
    EXPECT_TRUE(bankUnchangedExcept());
    // A cancelled save creates no file.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(FileCommands, WithAProgramOutsideTheBankNoDialogOpens)
{
    // kNumPrograms is one past the last program and -1 is before the first. Neither opens a
    // chooser.
    run(FileCommandKind::SavePreset, kNumPrograms);
    run(FileCommandKind::LoadPreset, -1);
    EXPECT_TRUE(dialogs.requests.empty());
}

TEST_F(FileCommands, LoadsReportTheirOutcome)
{
    const std::string plainLine = "0.5 0.751 0.5 0.5 0.452 0.5 0 0.5 0 0.5 0 0 1 Plain Piano\n";
    writeBytes(folder / "plain.qvp", "Tolvaren Preset\n" + plainLine);
    writeBytes(folder / "header only.qvp", "Tolvaren Preset\n");
    writeBytes(folder / "plain.qvb", "Tolvaren Preset Bank\n" + plainLine + plainLine);
    // A good program line followed by one a byte over kMaxProgramLineLength. The whole file is
    // refused, and the user sees the "not opened" message.
    writeBytes(folder / "long line.qvb", "Tolvaren Preset Bank\n" + plainLine + std::string(kMaxProgramLineLength + 1, '0'));
    fs::create_directory(folder / "folder.qvp");

    const struct {
        FileCommandKind command;
        const char* file;
        const char* error;
        int changedProgram;  // -1: none, kNumPrograms: 0 and 1
    } cases[] = {
        {FileCommandKind::LoadPreset, "plain.qvp", nullptr, 7},
        {FileCommandKind::LoadPreset, "header only.qvp", nullptr, -1},
        {FileCommandKind::LoadPreset, "plain.qvb", kMessageNotPreset, -1},
        {FileCommandKind::LoadPreset, "vanished.qvp", kMessageNotOpened, -1},
        {FileCommandKind::LoadPreset, "folder.qvp", kMessageNotOpened, -1},
        {FileCommandKind::LoadBank, "plain.qvb", nullptr, kNumPrograms},
        {FileCommandKind::LoadBank, "plain.qvp", kMessageNotBank, -1},
        {FileCommandKind::LoadBank, "vanished.qvb", kMessageNotOpened, -1},
        {FileCommandKind::LoadBank, "long line.qvb", kMessageNotOpened, -1},
    };
    // Every case starts from a fresh bank, no loads and unused dialogs, so cases cannot affect
    // each other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fillFreshBank(store.bank);
        store.loads.clear();
        dialogs = ScriptedDialogs();
        dialogs.answers = {folder / c.file};
        const bool preset = c.command == FileCommandKind::LoadPreset;
        // A preset load goes into program 7. A bank load ignores it and reports kWholeBank.
        run(c.command, 7);
        EXPECT_EQ(dialogs.requests.at(0), preset ? &kLoadPresetDialog : &kLoadBankDialog);
        EXPECT_EQ(dialogs.errors, c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        // A file with the right header is handed over, even when its program line was rejected.
        EXPECT_EQ(store.loads, c.error ? std::vector<int>{} : std::vector<int>{preset ? 7 : BankStore::kWholeBank});
        // plain.qvb holds two program lines, so only programs 0 and 1 change.
        if (c.changedProgram == kNumPrograms) {
            EXPECT_TRUE(sameProgram(store.bank[0], kPlainPiano));
            EXPECT_TRUE(sameProgram(store.bank[1], kPlainPiano));
            for (int i = 2; i < kNumPrograms; ++i)
                EXPECT_TRUE(sameProgram(store.bank[i], original[i]));
        } else {
            EXPECT_TRUE(bankUnchangedExcept(c.changedProgram));
            if (c.changedProgram >= 0) {
                EXPECT_TRUE(sameProgram(store.bank[c.changedProgram], kPlainPiano));
            }
        }
    }
}

}  // namespace
}  // namespace tolvaren
