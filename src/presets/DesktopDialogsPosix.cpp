/*
 * Builds command lines for zenity and kdialog and runs them as child processes, trying the tools
 * in order until one starts. DesktopChooser watches its current process through answer() without
 * waiting. A finished chooser yields the path it printed on standard output. A saved name that
 * gets the default extension and already exists leads to a yes/no question from the same tool, and
 * a no there reopens the chooser. Error boxes are the same tools' error dialogs, counted as closed
 * once their process has ended.
 */
#include "presets/DesktopDialogs.h"

#include "presets/ChildProcess.h"
#include "presets/Messages.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace tolvaren {

namespace fs = std::filesystem;

namespace {

using Arguments = std::vector<std::string>;

std::string windowId(void* owner)
{
    // The owner pointer holds the X11 window id itself, so its integer value is passed in decimal.
    return std::to_string(reinterpret_cast<std::uintptr_t>(owner));
}

Arguments zenity(const char* title, void* owner)
{
    Arguments arguments{"zenity", std::string("--title=") + title};
    // With no owner, the dialog is neither modal nor attached to any window.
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
    // zenity takes a filter as its name, " | ", then its patterns.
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
    // The chooser starts in the process's current directory.
    arguments.push_back(".");
    // kdialog takes pattern|description pairs separated by line breaks; the second pair is the
    // all-files one.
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

// The order of tries: kdialog is used only when zenity cannot be started.
constexpr DesktopTool kTools[] = {
    {zenityChooseFile, zenityConfirmReplace, zenityError},
    {kdialogChooseFile, kdialogConfirmReplace, kdialogError},
};

constexpr int kToolCount = static_cast<int>(std::size(kTools));

// As the Windows dialog does, a name typed without an extension gets the default one. The
// chooser asked about replacing the name as typed, so a file that exists only under the
// longer name is asked about here; a no opens the chooser again.
class DesktopChooser : public FileChooser {
public:
    DesktopChooser(const FileDialogRequest& request, void* owner) : request_(request), owner_(owner)
    {
        // This may set choice_ to NoChooser at once, and answer() then returns it without touching
        // a process.
        openChooser(0);
    }

    std::optional<FileChoice> answer() override
    {
        // Once settled, the same choice is returned on every later call.
        if (choice_ || !running_)
            return choice_;
        // An empty result means the tool's dialog is still on the screen.
        const auto result = running_->result();
        if (!result)
            return std::nullopt;
        // The finished process is dropped before its answer is acted on, because acting on it may
        // start a new process in running_.
        running_.reset();
        // asking_ tells whether the process that ended was the replace question or the chooser.
        if (asking_)
            answerQuestion(result->exitCode == 0);
        else
            answerChooser(*result);
        return choice_;
    }

private:
    // The chooser of the first tool from this one on that starts.
    void openChooser(int tool)
    {
        asking_ = false;
        // tool_ keeps the tool that started, so the question and any reopened chooser use that
        // same tool.
        for (tool_ = tool; tool_ < kToolCount; ++tool_)
            if ((running_ = ChildProcess::start(kTools[tool_].chooseFile(request_, owner_))))
                return;
        // Reached when no tool from this index on can be started.
        choice_ = FileChoice{FileChoice::NoChooser, {}};
    }

    void answerChooser(const ProcessResult& result)
    {
        std::string chosen = result.output;
        // Only one trailing line break is stripped, e.g. "/tmp/lead.qvp\n" becomes
        // "/tmp/lead.qvp".
        if (!chosen.empty() && chosen.back() == '\n')
            chosen.pop_back();
        // A non-zero exit or empty output counts as cancelled, which also covers a dialog that
        // failed.
        if (result.exitCode != 0 || chosen.empty()) {
            choice_ = FileChoice{FileChoice::Cancelled, {}};
            return;
        }
        file_ = chosen;
        // Saving "lead" gives "lead.qvp"; an Open request, or a name such as "lead.txt", is kept
        // as typed.
        if (request_.mode == FileDialogMode::Save && !file_.has_extension()) {
            file_ += std::string(".") + request_.defaultExtension;
            std::error_code error;
            // An error from the check counts as the file not existing, so the longer name is taken
            // without asking.
            if (fs::exists(file_, error)) {
                askAboutReplacing();
                return;
            }
        }
        choice_ = FileChoice{FileChoice::Chosen, file_};
    }

    void askAboutReplacing()
    {
        const std::string question =
            file_.filename().string() + " already exists.\nDo you want to replace it?";
        asking_ = true;
        // The question carries the chooser's title and is asked by the tool that ran the chooser.
        running_ = ChildProcess::start(kTools[tool_].confirmReplace(request_.title, question, owner_));
        // A question that cannot be started is taken as a no, so the chooser opens again rather
        // than replacing the file unasked.
        if (!running_)
            answerQuestion(false);
    }

    void answerQuestion(bool replace)
    {
        if (replace)
            choice_ = FileChoice{FileChoice::Chosen, file_};
        else
            openChooser(tool_);
    }

    // Held by reference, so the request must outlive the chooser; the constants that requestOf
    // hands out do.
    const FileDialogRequest& request_;
    void* owner_;
    int tool_ = 0;
    bool asking_ = false;
    // The chosen path with any added extension, kept while the replace question is open.
    fs::path file_;
    // Whichever process is on the screen, the chooser or the question; null once the choice is
    // settled.
    std::unique_ptr<ChildProcess> running_;
    std::optional<FileChoice> choice_;
};

class DesktopErrorBox : public ErrorBox {
public:
    explicit DesktopErrorBox(std::unique_ptr<ChildProcess> process) : process_(std::move(process)) {}
    // Closed once the tool's process has ended, whatever its exit status.
    bool closed() override { return process_->result().has_value(); }

private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace

std::unique_ptr<FileChooser> DesktopDialogs::chooseFile(const FileDialogRequest& request, void* owner)
{
    return std::make_unique<DesktopChooser>(request, owner);
}

std::unique_ptr<ErrorBox> DesktopDialogs::showError(const char* text, void* owner)
{
    auto shown = showDesktopError(text, owner);
    if (!shown)
        std::fprintf(stderr, "%s: %s\n", kErrorCaption, text);
    return shown;
}

std::unique_ptr<ErrorBox> DesktopDialogs::showDesktopError(const char* text, void* owner)
{
    // The first tool that starts shows the error; the rest are not tried.
    for (const DesktopTool& tool : kTools)
        if (auto process = ChildProcess::start(tool.showError(text, owner)))
            return std::make_unique<DesktopErrorBox>(std::move(process));
    return nullptr;
}

}  // namespace tolvaren
