// A render stopped by Ctrl-C or a request to terminate must not leave half a file behind.
#pragma once

#include <filesystem>

namespace render {

// While it lives, SIGINT, SIGTERM and SIGHUP remove the file and then end the program by the
// same signal, so that a shell sees it interrupted (status 130, 143, 129) and stops a script.
// Signals that were being ignored stay ignored. One at a time.
class RemoveOnInterrupt {
public:
    explicit RemoveOnInterrupt(const std::filesystem::path& file);
    ~RemoveOnInterrupt();
    RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
    RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;
};

}  // namespace render
