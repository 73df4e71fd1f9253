// Dialogs that answer from a script instead of a person: each file chooser call takes the
// next answer (a path, or nothing for a cancel), and every request and message is recorded.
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

    std::optional<std::filesystem::path> chooseFile(const FileDialogRequest& request, void* owner) override
    {
        requests.push_back(&request);
        owners.push_back(owner);
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void showError(const char* text, void* owner) override
    {
        errors.push_back(text);
        owners.push_back(owner);
    }
};

}  // namespace tolvaren::testing
