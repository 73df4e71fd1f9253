#include "editor/EditorDialogs.h"

#include <cstdio>

#include "editor/MessageView.h"
#include "gui/CFrame.h"
#include "presets/Messages.h"

namespace tolvaren {

// The message in the window is no dialog to wait for: it stays until OK, while the window goes on.
std::unique_ptr<ErrorBox> EditorDialogs::showError(const char* text, void* owner)
{
    if (auto box = showDesktopError(text, owner))
        return box;
    if (!showInWindow(text))
        std::fprintf(stderr, "%s: %s\n", kErrorCaption, text);
    return nullptr;
}

bool EditorDialogs::showInWindow(const char* text)
{
    if (!frame)
        return false;
    auto* message = new MessageView(frame->getViewSize(), kErrorCaption, text);
    // A message replaces whatever else was shown over the window.
    if (frame->getModalView())
        frame->setModalView(nullptr);
    bool shown = frame->setModalView(message);
    message->forget();
    return shown;
}

}  // namespace tolvaren
