// The file commands' dialogs as the editor shows them: the desktop's, and where the desktop has no
// message box, the message drawn in the window, so that an error never goes unseen.
#pragma once

#include "presets/DesktopDialogs.h"

class CFrame;

namespace tolvaren {

class EditorDialogs : public DesktopDialogs {
public:
    std::unique_ptr<ErrorBox> showError(const char* text, void* owner) override;
    // The message drawn over the open window, with its OK button; false while the window is
    // closed.
    bool showInWindow(const char* text);

    // The open window's frame, or null while the window is closed.
    void attach(CFrame* openFrame) { frame = openFrame; }

private:
    CFrame* frame = nullptr;
};

}  // namespace tolvaren
