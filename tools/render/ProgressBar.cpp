/*
 * Draws a text progress bar on a stream, but only when the stream is a terminal. The first draw
 * waits half a second and redraws come at most every 100 ms. Each draw starts with a carriage
 * return, so it overwrites the last one. The destructor blanks the line if anything was drawn.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace render {

namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar(std::FILE* terminal)
    : terminal(terminal), enabled(isatty(fileno(terminal))), start(Clock::now())
{
}

ProgressBar::~ProgressBar()
{
    if (shown)
        std::fprintf(terminal, "\r%*s\r", kBarWidth + 20, "");
}

void ProgressBar::update(int64_t frame, int64_t lastEventFrame)
{
    if (!enabled)
        return;
    const auto now = Clock::now();
    // `lastDrawn` is only compared once something has been shown.
    if (now - start < kQuietStart || (shown && now - lastDrawn < kRedrawInterval))
        return;
    shown = true;
    lastDrawn = now;
    // After the last event only the fading tail is left, whose length nobody knows in advance.
    if (frame >= lastEventFrame) {
        std::fprintf(terminal, "\r[%s] tail    ", std::string(kBarWidth, '#').c_str());
    } else {
        // Here frame < lastEventFrame. E.g. frame 300 of 1200 gives 0.25, 10 of 40 cells filled
        // and "25%".
        const double done = static_cast<double>(frame) / lastEventFrame;
        const int filled = std::clamp(static_cast<int>(done * kBarWidth), 0, kBarWidth);
        std::fprintf(terminal, "\r[%s%s] %3d%%    ", std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, ' ').c_str(), static_cast<int>(done * 100));
    }
    // Needed because the line never ends in a newline.
    std::fflush(terminal);
}

}  // namespace render
