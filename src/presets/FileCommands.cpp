/*
 * Runs one file command as steps that the caller polls: first the file chooser, then the read or
 * write of the chosen file, then an error box if that failed. chooser_ and error_ hold whichever
 * dialog is still on the screen, and poll() returns false while it awaits the user. The store's
 * bank is copied only once a file is chosen. The file functions work on that copy before it is
 * handed back.
 */
#include "presets/FileCommands.h"

#include "presets/Messages.h"
#include "presets/ProgramFile.h"

#include <vector>

namespace tolvaren {

namespace {

using Bank = Program[kNumPrograms];

Bank& asBank(std::vector<Program>& programs)
{
    // The vector must hold exactly kNumPrograms programs, as save and load allocate it, for this
    // view as a fixed-size array to cover it.
    return *reinterpret_cast<Bank*>(programs.data());
}

const FileDialogRequest& requestOf(FileCommandKind kind)
{
    switch (kind) {
    case FileCommandKind::SavePreset:
        return kSavePresetDialog;
    case FileCommandKind::LoadPreset:
        return kLoadPresetDialog;
    case FileCommandKind::SaveBank:
        return kSaveBankDialog;
    case FileCommandKind::LoadBank:
        // LoadBank leaves the switch, so that every path returns a request, even a value outside
        // the enum.
        break;
    }
    return kLoadBankDialog;
}

}  // namespace

FileCommand::FileCommand(FileCommandKind kind, int program, void* owner, CommandDialogs& dialogs,
                         ProgramStore& store)
    : kind_(kind), program_(program), owner_(owner), dialogs_(dialogs), store_(store)
{
    // A program outside the bank leaves chooser_ null, so the first poll() ends the command at
    // once.
    if (program >= 0 && program < kNumPrograms)
        chooser_ = dialogs.chooseFile(requestOf(kind), owner);
}

FileCommand::~FileCommand() = default;

bool FileCommand::poll()
{
    // Once an error is shown, the command only waits for its box to close.
    if (error_)
        return error_->closed();
    if (!chooser_)
        return true;
    const std::optional<FileChoice> choice = chooser_->answer();
    if (!choice)
        return false;
    // Dropped as soon as it answers, so it is never asked again.
    chooser_.reset();
    switch (choice->outcome) {
    case FileChoice::Cancelled:
        // A cancelled choice ends the command without a message.
        return true;
    case FileChoice::NoChooser:
        return report(kMessageNoFileChooser);
    case FileChoice::Chosen:
        break;
    }
    const bool saving = kind_ == FileCommandKind::SavePreset || kind_ == FileCommandKind::SaveBank;
    return saving ? save(choice->file) : load(choice->file);
}

bool FileCommand::save(const std::filesystem::path& file)
{
    std::vector<Program> bank(kNumPrograms);
    // Fetched at the time of the choice, so a save writes the values as they stand then.
    store_.getBank(bank.data());
    const bool saved = kind_ == FileCommandKind::SavePreset
                           ? writePresetFile(file, bank[static_cast<size_t>(program_)])
                           : writeBankFile(file, asBank(bank));
    // A failed write shows the error, and the result is then that of report().
    return saved || report(kMessageNotSaved);
}

bool FileCommand::load(const std::filesystem::path& file)
{
    std::vector<Program> bank(kNumPrograms);
    store_.getBank(bank.data());
    const bool preset = kind_ == FileCommandKind::LoadPreset;
    Program& program = bank[static_cast<size_t>(program_)];
    // Both read into the copy, so a refused file leaves the store untouched.
    switch (preset ? readPresetFile(file, program) : readBankFile(file, asBank(bank))) {
    case ReadOutcome::NotOpened:
    case ReadOutcome::TooLarge:
        return report(kMessageNotOpened);
    case ReadOutcome::WrongHeader:
        return report(preset ? kMessageNotPreset : kMessageNotBank);
    case ReadOutcome::Read:
        break;
    }
    // The store is called last, and nothing of this object is touched afterwards, because the
    // store may destroy the command.
    if (preset)
        store_.loadProgram(program_, program);
    else
        store_.loadBank(bank.data());
    return true;
}

bool FileCommand::report(const char* message)
{
    // A null box means there is nothing to wait for, so the command is over.
    error_ = dialogs_.showError(message, owner_);
    return !error_ || error_->closed();
}

}  // namespace tolvaren
