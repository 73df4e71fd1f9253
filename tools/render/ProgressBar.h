// A one-line progress bar on standard error, shown only on a terminal and only once the
// render has taken more than a moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace render {

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* terminal);
    // Erases the bar, so the summary starts on a clean line.
    ~ProgressBar();

    void update(int64_t frame, int64_t lastEventFrame);

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* terminal;
    bool enabled;
    bool shown = false;
    Clock::time_point start;
    Clock::time_point lastDrawn;
};

}  // namespace render
