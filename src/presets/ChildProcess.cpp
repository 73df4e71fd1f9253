#include "presets/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvaren {

namespace {

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
public:
    SpawnAttributes() { posix_spawnattr_init(&attributes_); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// The child once it has ended and is reaped, 0 while it runs (with WNOHANG), -1 when there is
// nothing left to reap.
pid_t reap(pid_t child, int& status, int options)
{
    pid_t waited;
    do
        waited = waitpid(child, &status, options);
    while (waited < 0 && errno == EINTR);
    return waited;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments)
{
    int ends[2];
    if (arguments.empty() || pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    // Only our end never blocks: the program writes as it always does.
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);

    // The helpers' chatter on standard error is theirs, not the host's.
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that ending it ends whatever it started too.
    SpawnAttributes attributes;
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(attributes.get(), 0);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child;
    const int failed = posix_spawnp(&child, argv[0], actions.get(), attributes.get(), argv.data(), environ);
    close(ends[1]);
    if (failed) {
        close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(child, ends[0]));
}

ChildProcess::~ChildProcess()
{
    if (!result_)
        end();
    close(output_);
}

void ChildProcess::readOutput()
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(output_, buffer, sizeof buffer);
        if (count > 0)
            written_.append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            return;
    }
}

std::optional<ProcessResult> ChildProcess::result()
{
    if (result_)
        return result_;
    readOutput();
    int status = 0;
    const pid_t waited = reap(child_, status, WNOHANG);
    if (waited == 0)
        return std::nullopt;
    // Whatever it wrote before it ended is in the pipe by now.
    readOutput();
    // A host that ignores SIGCHLD has the system reap its children: the status is lost then.
    const bool exited = waited == child_ && WIFEXITED(status);
    result_ = ProcessResult{exited ? WEXITSTATUS(status) : -1, std::move(written_)};
    return result_;
}

// Asked to end first, as closing its window would; one that ignores that for a fifth of a
// second is killed.
void ChildProcess::end()
{
    kill(-child_, SIGTERM);
    int status;
    for (int tries = 0; tries < 40; ++tries) {
        if (reap(child_, status, WNOHANG) != 0)
            return;
        const timespec pause{0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    kill(-child_, SIGKILL);
    reap(child_, status, 0);
}

}  // namespace tolvaren
