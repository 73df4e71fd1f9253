// The four file commands of the editor's menu. Each asks for a file, reads or writes it and
// reports failures itself, all without waiting for the user: the window's thread looks at a
// command again at every idle call until it is over.
#pragma once

#include "engine/Program.h"
#include "presets/CommandDialogs.h"

#include <filesystem>
#include <memory>

namespace tolvaren {

enum class FileCommandKind { SavePreset, LoadPreset, SaveBank, LoadBank };

// Where the commands find the programs they save and leave the programs they load. It is asked
// only once a file is chosen, so that a save writes the bank as it stands then.
class ProgramStore {
public:
    virtual ~ProgramStore() = default;
    // The whole bank as it stands.
    virtual void getBank(Program* programs) = 0;
    // A loaded preset replaces one program, which is then played; a loaded bank replaces all
    // of them and program 1 is played.
    virtual void loadProgram(int index, const Program& program) = 0;
    virtual void loadBank(const Program* programs) = 0;
};

class FileCommand {
public:
    // Opens the file chooser. The program is the one a preset is saved from or loaded into,
    // whatever program is played by the time the file is chosen; outside the bank, the command
    // does nothing.
    FileCommand(FileCommandKind kind, int program, void* owner, CommandDialogs& dialogs, ProgramStore& store);
    // A dialog still shown is closed, and nothing is read or written any more.
    ~FileCommand();

    // Carries the command on as far as the user has answered: reads or writes the chosen file,
    // then shows what went wrong. True once the command is over. A load ends by handing its
    // programs to the store, which may answer by destroying the command: nothing of it is
    // touched after that.
    bool poll();

private:
    bool save(const std::filesystem::path& file);
    bool load(const std::filesystem::path& file);
    // Shows the error; true unless its box stays open.
    bool report(const char* message);

    FileCommandKind kind_;
    int program_;
    void* owner_;
    CommandDialogs& dialogs_;
    ProgramStore& store_;
    std::unique_ptr<FileChooser> chooser_;
    std::unique_ptr<ErrorBox> error_;
};

}  // namespace tolvaren
