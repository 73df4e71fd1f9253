// The platform's own file chooser and error box: the common dialogs on Windows, the desktop's
// chooser (zenity, else kdialog) elsewhere.
#pragma once

#include "presets/CommandDialogs.h"

namespace tolvaren {

class DesktopDialogs : public CommandDialogs {
public:
    // The owner is the editor's parent window: an HWND on Windows, an X11 window id elsewhere.
    std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request, void* owner) override;
    void showError(const char* text, void* owner) override;

    // Shows the error box of the desktop; false when the desktop has none to offer.
    bool showDesktopError(const char* text, void* owner);
};

}  // namespace tolvaren
