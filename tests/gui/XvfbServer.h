// A virtual X server of the test's own, on a display number the server picks itself, so that
// tests running side by side never race for one. DISPLAY names it while it runs.
#pragma once

#include <sys/types.h>

#include <string>

namespace tolvaren::testing {

class XvfbServer {
public:
    explicit XvfbServer(int depth);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !display.empty(); }

private:
    pid_t pid = -1;
    std::string display;
    std::string displayBefore;
    bool hadDisplay = false;
};

}  // namespace tolvaren::testing
