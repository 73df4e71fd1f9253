// Runs a desktop helper program directly, without a shell, so that file names given as
// arguments are never read as shell syntax; the window's thread looks at it without waiting.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvaren {

struct ProcessResult {
    int exitCode;        // -1 when the program did not exit normally
    std::string output;  // everything it wrote to standard output
};

class ChildProcess {
public:
    // Null when the program (looked up on PATH) could not be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments);

    // A program still running is ended, with everything it started, and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Nothing while the program runs; takes in what it wrote so far, so that it never stalls on
    // a full pipe.
    std::optional<ProcessResult> result();

private:
    ChildProcess(pid_t child, int output) : child_(child), output_(output) {}
    void readOutput();
    void end();

    pid_t child_;
    int output_;
    std::string written_;
    std::optional<ProcessResult> result_;
};

}  // namespace tolvaren
