#include "presets/ChildProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvaren {

namespace {

class Pipe {
public:
    Pipe() { ok_ = pipe2(ends_, O_CLOEXEC) == 0; }
    ~Pipe()
    {
        closeWriteEnd();
        if (ok_)
            close(ends_[0]);
    }
    bool ok() const { return ok_; }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    void closeWriteEnd()
    {
        if (ok_ && ends_[1] >= 0)
            close(ends_[1]);
        ends_[1] = -1;
    }

private:
    int ends_[2] = {-1, -1};
    bool ok_ = false;
};

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

std::string readAll(int fd)
{
    std::string output;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0)
            output.append(buffer, count);
        else if (count == 0 || errno != EINTR)
            return output;
    }
}

}  // namespace

std::optional<ProcessResult> runProgram(const std::vector<std::string>& arguments)
{
    Pipe output;
    if (!output.ok() || arguments.empty())
        return std::nullopt;

    // The helpers' chatter on standard error is theirs, not the host's.
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), output.writeEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child;
    if (posix_spawnp(&child, argv[0], actions.get(), nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    output.closeWriteEnd();

    ProcessResult result{-1, readAll(output.readEnd())};
    int status;
    pid_t waited;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == child && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace tolvaren
