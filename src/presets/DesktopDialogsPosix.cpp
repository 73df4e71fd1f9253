#include "presets/DesktopDialogs.h"

#include "presets/ChildProcess.h"
#include "presets/Messages.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace tolvaren {

namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

std::string windowId(void* owner)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(owner));
}

Arguments zenity(const char* title, void* owner)
{
    Arguments arguments{"zenity", std::string("--title=") + title};
    if (owner)
        arguments.insert(arguments.end(), {"--modal", "--attach=" + windowId(owner)});
    return arguments;
}

// Windows' "*.*" also matches names without a dot; the desktop writes that as "*".
Arguments zenityChooseFile(const FileDialogRequest& request, void* owner)
{
    Arguments arguments = zenity(request.title, owner);
    arguments.push_back("--file-selection");
    if (request.mode == FileDialogMode::Save)
        arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
    arguments.push_back(std::string("--file-filter=") + request.filterName + " | " + request.filterPattern);
    arguments.push_back(std::string("--file-filter=") + kAllFilesFilterName + " | *");
    return arguments;
}

// Without markup, so that a file name's "&" or "<" is shown as it is.
Arguments zenityConfirmReplace(const char* title, const std::string& question, void* owner)
{
    Arguments arguments = zenity(title, owner);
    arguments.insert(arguments.end(), {"--question", "--no-markup", "--text=" + question});
    return arguments;
}

Arguments zenityError(const char* text, void* owner)
{
    Arguments arguments = zenity(kErrorCaption, owner);
    arguments.insert(arguments.end(), {"--error", "--no-markup", std::string("--text=") + text});
    return arguments;
}

Arguments kdialog(const char* title, void* owner)
{
    Arguments arguments{"kdialog", "--title", title};
    if (owner)
        arguments.insert(arguments.end(), {"--attach", windowId(owner)});
    return arguments;
}

Arguments kdialogChooseFile(const FileDialogRequest& request, void* owner)
{
    Arguments arguments = kdialog(request.title, owner);
    arguments.push_back(request.mode == FileDialogMode::Save ? "--getsavefilename" : "--getopenfilename");
    arguments.push_back(".");
    arguments.push_back(std::string(request.filterPattern) + "|" + request.filterName + "\n*|" + kAllFilesFilterName);
    return arguments;
}

Arguments kdialogConfirmReplace(const char* title, const std::string& question, void* owner)
{
    Arguments arguments = kdialog(title, owner);
    arguments.insert(arguments.end(), {"--warningyesno", question});
    return arguments;
}

Arguments kdialogError(const char* text, void* owner)
{
    Arguments arguments = kdialog(kErrorCaption, owner);
    arguments.insert(arguments.end(), {"--error", text});
    return arguments;
}

// The two helpers differ only in how they are asked; they answer alike: the chosen path on
// standard output and exit status 0 for OK or yes.
struct DesktopTool {
    Arguments (*chooseFile)(const FileDialogRequest& request, void* owner);
    Arguments (*confirmReplace)(const char* title, const std::string& question, void* owner);
    Arguments (*showError)(const char* text, void* owner);
};

constexpr DesktopTool kTools[] = {
    {zenityChooseFile, zenityConfirmReplace, zenityError},
    {kdialogChooseFile, kdialogConfirmReplace, kdialogError},
};

// As the Windows dialog does, a name typed without an extension gets the default one. The
// chooser asked about replacing the name as typed, so a file that exists only under the
// longer name is asked about here. False when the user would rather choose again.
bool addDefaultExtension(const DesktopTool& tool, const FileDialogRequest& request, void* owner, fs::path& file)
{
    if (request.mode != FileDialogMode::Save || file.has_extension())
        return true;
    file += std::string(".") + request.defaultExtension;
    std::error_code error;
    if (!fs::exists(file, error))
        return true;
    const std::string question = file.filename().string() + " already exists.\nDo you want to replace it?";
    const auto answer = runProgram(tool.confirmReplace(request.title, question, owner));
    return answer && answer->exitCode == 0;
}

}  // namespace

std::optional<fs::path> DesktopDialogs::chooseFile(const FileDialogRequest& request, void* owner)
{
    for (const DesktopTool& tool : kTools) {
        for (;;) {
            const auto result = runProgram(tool.chooseFile(request, owner));
            if (!result)
                break;  // not installed: try the next one
            std::string chosen = result->output;
            if (!chosen.empty() && chosen.back() == '\n')
                chosen.pop_back();
            if (result->exitCode != 0 || chosen.empty())
                return std::nullopt;
            fs::path file = chosen;
            if (addDefaultExtension(tool, request, owner, file))
                return file;
        }
    }
    showError(kMessageNoFileChooser, owner);
    return std::nullopt;
}

void DesktopDialogs::showError(const char* text, void* owner)
{
    if (!showDesktopError(text, owner))
        std::fprintf(stderr, "%s: %s\n", kErrorCaption, text);
}

bool DesktopDialogs::showDesktopError(const char* text, void* owner)
{
    for (const DesktopTool& tool : kTools)
        if (runProgram(tool.showError(text, owner)))
            return true;
    return false;
}

}  // namespace tolvaren
