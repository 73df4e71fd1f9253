// tolvaren-render stopped from outside, as Ctrl-C or a service manager stops it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TempFolder.h"

using tolvaren::testing::TempFolder;

namespace {

size_t filesIn(const std::filesystem::path& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(Interrupt, AStoppedRenderRemovesItsPartialFileAndDiesByTheSignal)
{
    for (int signal : {SIGINT, SIGTERM}) {
        TempFolder folder;
        const std::string output = (folder / "take.wav").string();
        // The demo at the highest rate takes far longer to render than the test waits.
        const char* arguments[] = {TOLVAREN_RENDER, "--rate", "384000", "-o", output.c_str(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        // As from a terminal, even when the tests themselves run with these signals ignored
        // (a background job), which the program would respect.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t render = 0;
        ASSERT_EQ(posix_spawn(&render, TOLVAREN_RENDER, &quiet, &attributes,
                              const_cast<char* const*>(arguments), environ),
                  0);
        posix_spawn_file_actions_destroy(&quiet);
        posix_spawnattr_destroy(&attributes);

        // The partial file appears once the render is under way.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (filesIn(folder.path()) == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(filesIn(folder.path()), 1u) << "no partial file";
        kill(render, signal);

        int status = 0;
        ASSERT_EQ(waitpid(render, &status, 0), render);
        // A shell reports this as 128 + the signal's number: 130, 143.
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(filesIn(folder.path()), 0u) << "signal " << signal;
    }
}
