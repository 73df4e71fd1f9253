/*
 * Starts Xvfb with -displayfd, so that the server itself picks a free display and writes the
 * number to a pipe. The constructor reads that number, points DISPLAY at it and keeps the old
 * value. The destructor stops and reaps the child and restores DISPLAY. On any failure display
 * stays empty and running() is false.
 */
#include "gui/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace tolvaren::testing {

XvfbServer::XvfbServer(int depth)
{
    int channel[2];
    if (pipe(channel) != 0)
        return;
    // Only the read end is close-on-exec; the write end must stay open in the child, which is told
    // its number.
    fcntl(channel[0], F_SETFD, FD_CLOEXEC);

    std::string fd = std::to_string(channel[1]);
    std::string screen = "1280x1024x" + std::to_string(depth);
    const char* arguments[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                               "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the server's output out of the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(arguments),
                               environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closes the parent's write end, so that the read below ends once the child closes its own
    // copy.
    close(channel[1]);
    if (spawned != 0) {
        pid = -1;
        close(channel[0]);
        return;
    }

    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd ready{channel[0], POLLIN, 0};
    // Waits up to ten seconds for each byte, and stops at a newline, end of file, an error or a
    // timeout.
    while (poll(&ready, 1, 10000) > 0) {
        char c;
        if (read(channel[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(channel[0]);
    // The child may still be running here; pid stays set, so the destructor still stops it.
    if (number.empty())
        return;

    if (const char* before = std::getenv("DISPLAY")) {
        hadDisplay = true;
        displayBefore = before;
    }
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
}

XvfbServer::~XvfbServer()
{
    // pid is -1 when the spawn failed, so there is no process to stop.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (hadDisplay)
        setenv("DISPLAY", displayBefore.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace tolvaren::testing
