#include "editor/EditorDialogs.h"

#include <cstdio>

#include "editor/MessageView.h"
#include "gui/CFrame.h"
#include "presets/Messages.h"

namespace tolvaren {

void EditorDialogs::showError(const char* text, void* owner)
{
    if (showDesktopError(text, owner) || showInWindow(text))
        return;
    std::fprintf(stderr, "%s: %s\n", kErrorCaption, text);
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
