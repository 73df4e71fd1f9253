// What the file commands need from the desktop: a file chooser and an error box, both modal
// to the editor's parent window. Each platform supplies one; tests script their own.
#pragma once

#include <filesystem>
#include <optional>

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

class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;

    // The chosen file, or nothing when the user cancelled or the dialog failed.
    virtual std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request,
                                                            void* owner) = 0;

    // An error box with the caption "Error" and a single OK button.
    virtual void showError(const char* text, void* owner) = 0;
};

}  // namespace tolvaren
