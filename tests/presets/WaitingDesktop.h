// Stands in for the desktop's zenity with dialogs that stay open until the test answers for the
// user, so that what goes on while a dialog is open can be watched without a screen. PATH holds
// only the stand-in while it lives. A dialog nobody answers gives up after ten seconds, as a
// cancel.
#pragma once

#include "support/TempFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace tolvaren::testing {

class WaitingDesktop {
public:
    WaitingDesktop()
    {
        writeBytes(folder_ / "zenity",
                   "#!/bin/sh\n"
                   "PATH=/usr/bin:/bin\n"
                   "dir=\"${0%/*}\"\n"
                   "n=$(($(cat \"$dir/calls\" 2>/dev/null || echo 0) + 1))\n"
                   "echo $n > \"$dir/calls\"\n"
                   "echo $$ > \"$dir/pid\" && mv \"$dir/pid\" \"$dir/pid.$n\"\n"
                   "i=0\n"
                   "while [ ! -e \"$dir/answer\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done\n"
                   "cat \"$dir/answer\" 2>/dev/null || exit 1\n");
        std::filesystem::permissions(folder_ / "zenity", std::filesystem::perms::owner_all);
        savedPath_ = std::getenv("PATH");
        setenv("PATH", folder_.path().c_str(), 1);
    }

    ~WaitingDesktop() { setenv("PATH", savedPath_.c_str(), 1); }

    // The process of dialog n (from 1), once it has started; 0 when none starts within ten
    // seconds.
    pid_t started(int dialog = 1) const
    {
        const auto file = folder_ / ("pid." + std::to_string(dialog));
        for (int attempt = 0; attempt < 1000 && !std::filesystem::exists(file); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return static_cast<pid_t>(std::atoi(readBytes(file).c_str()));
    }

    int dialogsOpened() const { return std::atoi(readBytes(folder_ / "calls").c_str()); }

    // The user chooses the file in every dialog open now or later.
    void choose(const std::filesystem::path& file)
    {
        writeBytes(folder_ / "answer.part", file.string() + "\n");
        std::filesystem::rename(folder_ / "answer.part", folder_ / "answer");
    }

    // A process that has ended but was not reaped still counts.
    static bool exists(pid_t process) { return kill(process, 0) == 0 || errno != ESRCH; }

private:
    TempFolder folder_;
    std::string savedPath_;
};

}  // namespace tolvaren::testing
