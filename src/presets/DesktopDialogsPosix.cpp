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

// The two choosers differ only in how they are asked; what they answer is the same.
struct DesktopTool {
    Arguments (*chooseFile)(const FileDialogRequest& request, void* owner);
    Arguments (*confirmReplace)(const char* title, const std::string& question, void* owner);
    Arguments (*showError)(const char* text, void* owner);
};

Arguments zenity(const char* title, void* owner)
{
    Arguments arguments{"zenity", std::string("--title=") + title};
    if (owner)
        arguments.insert(arguments.end(), {"--modal", "--attach=" + windowId(owner)});
    return arguments;
}

Arguments kdialog(const char* title, void* owner)
{
    Arguments arguments{"kdialog", "--title", title};
    if (owner)
        arguments.insert(arguments.end(), {"--attach", windowId(owner)});
    return arguments;
}

// Windows' "*.*" also matches names without a dot; the desktop writes that as "*".
constexpr DesktopTool kTools[] = {
    {[](const FileDialogRequest& request, void* owner) {
         Arguments arguments = zenity(request.title, owner);
         arguments.push_back("--file-selection");
         if (request.mode == FileDialogMode::Save)
             arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
         arguments.push_back(std::string("--file-filter=") + request.filterName + " | " + request.filterPattern);
         arguments.push_back(std::string("--file-filter=") + kAllFilesFilterName + " | *");
         return arguments;
     },
     [](const char* title, const std::string& question, void* owner) {
         Arguments arguments = zenity(title, owner);
         arguments.insert(arguments.end(), {"--question", "--no-markup", "--text=" + question});
         return arguments;
     },
     [](const char* text, void* owner) {
         Arguments arguments = zenity(kErrorCaption, owner);
         arguments.insert(arguments.end(), {"--error", "--no-markup", std::string("--text=") + text});
         return arguments;
     }},
    {[](const FileDialogRequest& request, void* owner) {
         Arguments arguments = kdialog(request.title, owner);
         arguments.push_back(request.mode == FileDialogMode::Save ? "--getsavefilename" : "--getopenfilename");
         arguments.push_back(".");
         arguments.push_back(std::string(request.filterPattern) + "|" + request.filterName + "\n*|" +
                             kAllFilesFilterName);
         return arguments;
     },
     [](const char* title, const std::string& question, void* owner) {
         Arguments arguments = kdialog(title, owner);
         arguments.insert(arguments.end(), {"--warningyesno", question});
         return arguments;
     },
     [](const char* text, void* owner) {
         Arguments arguments = kdialog(kErrorCaption, owner);
         arguments.insert(arguments.end(), {"--error", text});
         return arguments;
     }},
};

// As the Windows dialog does, a name typed without an extension gets the default one. The
// chooser asked about replacing the name as typed, so a file that exists only under the
// longer name has to be asked about here.
enum class Confirmation { NotNeeded, Replace, ChooseAgain };

Confirmation addDefaultExtension(const DesktopTool& tool, const FileDialogRequest& request, void* owner,
                                 fs::path& file)
{
    if (request.mode != FileDialogMode::Save || file.has_extension())
        return Confirmation::NotNeeded;
    file += std::string(".") + request.defaultExtension;
    std::error_code error;
    if (!fs::exists(file, error))
        return Confirmation::NotNeeded;
    const std::string question = file.filename().string() + " already exists.\nDo you want to replace it?";
    const auto answer = runProgram(tool.confirmReplace(request.title, question, owner));
    return answer && answer->exitCode == 0 ? Confirmation::Replace : Confirmation::ChooseAgain;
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
            if (addDefaultExtension(tool, request, owner, file) != Confirmation::ChooseAgain)
                return file;
        }
    }
    showError(kMessageNoFileChooser, owner);
    return std::nullopt;
}

void DesktopDialogs::showError(const char* text, void* owner)
{
    for (const DesktopTool& tool : kTools)
        if (runProgram(tool.showError(text, owner)))
            return;
    std::fprintf(stderr, "%s: %s\n", kErrorCaption, text);
}

}  // namespace tolvaren
