#include "presets/FileCommands.h"

#include "presets/Messages.h"
#include "presets/ProgramFile.h"

namespace tolvaren {

namespace {

bool isProgramIndex(int index)
{
    return index >= 0 && index < kNumPrograms;
}

using Bank = Program[kNumPrograms];

Bank& asBank(Program* programs)
{
    return *reinterpret_cast<Bank*>(programs);
}

const Bank& asBank(const Program* programs)
{
    return *reinterpret_cast<const Bank*>(programs);
}

template <typename Write>
void save(const FileDialogRequest& request, void* owner, CommandDialogs& dialogs, Write write)
{
    const auto file = dialogs.chooseFile(request, owner);
    if (file && !write(*file))
        dialogs.showError(kMessageNotSaved, owner);
}

template <typename Read>
bool load(const FileDialogRequest& request, const char* wrongHeaderMessage, void* owner,
          CommandDialogs& dialogs, Read read)
{
    const auto file = dialogs.chooseFile(request, owner);
    if (!file)
        return false;
    switch (read(*file)) {
    case ReadOutcome::NotOpened:
        dialogs.showError(kMessageNotOpened, owner);
        return false;
    case ReadOutcome::WrongHeader:
        dialogs.showError(wrongHeaderMessage, owner);
        return false;
    case ReadOutcome::Read:
        break;
    }
    return true;
}

}  // namespace

void savePreset(const Program* programs, int programIndex, void* owner, CommandDialogs& dialogs)
{
    if (!programs || !isProgramIndex(programIndex))
        return;
    save(kSavePresetDialog, owner, dialogs, [&](const std::filesystem::path& file) {
        return writePresetFile(file, programs[programIndex]);
    });
}

bool loadPreset(Program* programs, int programIndex, void* owner, CommandDialogs& dialogs)
{
    if (!programs || !isProgramIndex(programIndex))
        return false;
    return load(kLoadPresetDialog, kMessageNotPreset, owner, dialogs,
                [&](const std::filesystem::path& file) {
                    return readPresetFile(file, programs[programIndex]);
                });
}

void saveBank(const Program* programs, void* owner, CommandDialogs& dialogs)
{
    if (!programs)
        return;
    save(kSaveBankDialog, owner, dialogs, [&](const std::filesystem::path& file) {
        return writeBankFile(file, asBank(programs));
    });
}

bool loadBank(Program* programs, void* owner, CommandDialogs& dialogs)
{
    if (!programs)
        return false;
    return load(kLoadBankDialog, kMessageNotBank, owner, dialogs,
                [&](const std::filesystem::path& file) { return readBankFile(file, asBank(programs)); });
}

}  // namespace tolvaren
