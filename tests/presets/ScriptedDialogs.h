// Dialogs that answer from a script instead of a person, as they open: each file chooser takes
// the next answer (a path, or nothing for a cancel), and every request and message is recorded.
#pragma once

#include "presets/CommandDialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace tolvaren::testing {

class ScriptedDialogs : public CommandDialogs {
public:
    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<const FileDialogRequest*> requests;
    std::vector<void*> owners;
    std::vector<std::string> errors;

    std::unique_ptr<FileChooser> chooseFile(const FileDialogRequest& request, void* owner) override
    {
        requests.push_back(&request);
        owners.push_back(owner);
        std::optional<std::filesystem::path> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        return std::make_unique<AnsweredChooser>(answer ? FileChoice{FileChoice::Chosen, *answer}
                                                        : FileChoice{FileChoice::Cancelled, {}});
    }

    std::unique_ptr<ErrorBox> showError(const char* text, void* owner) override
    {
        errors.push_back(text);
        owners.push_back(owner);
        return nullptr;
    }
};

}  // namespace tolvaren::testing
