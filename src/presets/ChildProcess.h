// Runs a desktop helper program directly, without a shell, so that file names given as
// arguments are never read as shell syntax.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tolvaren {

struct ProcessResult {
    int exitCode;        // -1 when the program did not exit normally
    std::string output;  // everything it wrote to standard output
};

// Nothing when the program (looked up on PATH) could not be started.
std::optional<ProcessResult> runProgram(const std::vector<std::string>& arguments);

}  // namespace tolvaren
