#include "presets/DesktopDialogs.h"

#include "presets/Messages.h"

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace tolvaren {

namespace {

// Every text handed to the dialogs is plain ASCII.
std::wstring widen(const char* text)
{
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// MessageBox returns only once the user has closed the box.
class ClosedErrorBox : public ErrorBox {
public:
    bool closed() override { return true; }
};

}  // namespace

// The common dialogs run a modal loop of their own that keeps the host's messages flowing, so
// the host and the window stay live and redraw while they are open: asked here, they answer
// before they return.
std::unique_ptr<FileChooser> DesktopDialogs::chooseFile(const FileDialogRequest& request, void* owner)
{
    // Pairs of description and pattern, each NUL-terminated, and an empty string at the end.
    std::wstring filter;
    for (const char* text : {request.filterName, request.filterPattern, kAllFilesFilterName, kAllFilesFilterPattern})
        filter += widen(text) + L'\0';
    const std::wstring title = widen(request.title);
    const std::wstring defaultExtension = widen(request.defaultExtension);
    wchar_t file[MAX_PATH] = {};

    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = static_cast<HWND>(owner);
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = defaultExtension.c_str();
    const bool save = request.mode == FileDialogMode::Save;
    dialog.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;

    // The dialogs' library is loaded only while one is shown: linked in, it would come with every
    // load of the plug-in, and with it the printing system, which under Wine keeps a handle open
    // for each load; hosts that scan plug-ins load them hundreds of times.
    HMODULE dialogs = LoadLibraryW(L"comdlg32.dll");
    if (!dialogs)
        return std::make_unique<AnsweredChooser>(FileChoice{FileChoice::Cancelled, {}});
    using FileDialog = BOOL(WINAPI*)(OPENFILENAMEW*);
    const auto show = reinterpret_cast<FileDialog>(reinterpret_cast<void*>(
        GetProcAddress(dialogs, save ? "GetSaveFileNameW" : "GetOpenFileNameW")));
    const bool chosen = show && show(&dialog);
    FreeLibrary(dialogs);
    if (!chosen)
        return std::make_unique<AnsweredChooser>(FileChoice{FileChoice::Cancelled, {}});
    return std::make_unique<AnsweredChooser>(FileChoice{FileChoice::Chosen, std::filesystem::path(file)});
}

std::unique_ptr<ErrorBox> DesktopDialogs::showError(const char* text, void* owner)
{
    return showDesktopError(text, owner);
}

std::unique_ptr<ErrorBox> DesktopDialogs::showDesktopError(const char* text, void* owner)
{
    MessageBoxW(static_cast<HWND>(owner), widen(text).c_str(), widen(kErrorCaption).c_str(), MB_ICONERROR);
    return std::make_unique<ClosedErrorBox>();
}

}  // namespace tolvaren
