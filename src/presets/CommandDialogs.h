// What the file commands need from the desktop: a file chooser and an error box, both modal
// to the editor's parent window. Each platform supplies them; tests script their own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace tolvaren {

enum class FileDialogMode {
    Save,  // asks before replacing an existing file; the folder must exist
    Open,  // only an existing file can be chosen
};

struct FileDialogRequest {
    FileDialogMode mode;
    const char* title;
    const char* filterName;        // the first filter; "All Files (*.*)" always follows it
    const char* filterPattern;
    const char* defaultExtension;  // added to a typed name that has no extension
};

inline constexpr FileDialogRequest kSavePresetDialog{
    FileDialogMode::Save, "Save Preset", "Preset Files (*.qvp)", "*.qvp", "qvp"};
inline constexpr FileDialogRequest kLoadPresetDialog{
    FileDialogMode::Open, "Load Preset", "Preset Files (*.qvp)", "*.qvp", "qvp"};
inline constexpr FileDialogRequest kSaveBankDialog{
    FileDialogMode::Save, "Save Bank", "Preset Banks (*.qvb)", "*.qvb", "qvb"};
inline constexpr FileDialogRequest kLoadBankDialog{
    FileDialogMode::Open, "Load Bank", "Preset Banks (*.qvb)", "*.qvb", "qvb"};

inline constexpr char kAllFilesFilterName[] = "All Files (*.*)";
inline constexpr char kAllFilesFilterPattern[] = "*.*";

// What a file chooser ended with.
struct FileChoice {
    enum Outcome {
        Chosen,
        Cancelled,  // or the dialog failed
        NoChooser,  // the desktop offers none
    };
    Outcome outcome;
    std::filesystem::path file;  // when chosen
};

// The dialogs stay on the screen while the window's thread goes on: the host's idle calls look
// at them and never wait, so that the host and the window stay live and redraw. Destroying one
// still shown closes it without an answer.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Nothing while the user is still choosing.
    virtual std::optional<FileChoice> answer() = 0;
};

class ErrorBox {
public:
    virtual ~ErrorBox() = default;
    virtual bool closed() = 0;
};

// A chooser whose answer is known as it opens: one that ran a modal loop of its own, or a
// script's.
class AnsweredChooser : public FileChooser {
public:
    explicit AnsweredChooser(FileChoice choice) : choice_(std::move(choice)) {}
    std::optional<FileChoice> answer() override { return choice_; }

private:
    FileChoice choice_;
};

class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;

    virtual std::unique_ptr<FileChooser> chooseFile(const FileDialogRequest& request, void* owner) = 0;

    // An error box with the caption "Error" and a single OK button; null when nothing stays on
    // the screen to wait for.
    virtual std::unique_ptr<ErrorBox> showError(const char* text, void* owner) = 0;
};

}  // namespace tolvaren
