// The platform's own file chooser and error box: the common dialogs on Windows, the desktop's
// chooser (zenity, else kdialog) elsewhere.
#pragma once

#include "presets/CommandDialogs.h"

namespace tolvaren {

class DesktopDialogs : public CommandDialogs {
public:
    // The owner is the editor's parent window: an HWND on Windows, an X11 window id elsewhere.
    std::unique_ptr<FileChooser> chooseFile(const FileDialogRequest& request, void* owner) override;
    std::unique_ptr<ErrorBox> showError(const char* text, void* owner) override;

    // The error box of the desktop; null when the desktop has none to offer.
    std::unique_ptr<ErrorBox> showDesktopError(const char* text, void* owner);
};

}  // namespace tolvaren
