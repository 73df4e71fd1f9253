// Cost of showing the frame's pixels in an X window: the whole 856 × 328 editor and one value
// display's 80 × 24, on a virtual server of 24 bits (the buffer sent as it is) and of 16 bits
// (converted pixel by pixel). Each present waits for the server's answer, as it does in a host.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "gui/XvfbServer.h"
#include "gui/platform/Platform.h"

namespace {

constexpr int kWidth = 856;
constexpr int kHeight = 328;

struct NoEvents : platform::PlatformEvents {
    void platformMouseDown(CPoint, long) override {}
    void platformMouseMoved(CPoint, long) override {}
    void platformMouseUp(CPoint, long) override {}
    void platformWheel(CPoint, float, long) override {}
    bool platformKeyDown(const VstKeyCode&) override { return false; }
    void platformFocusLost() override {}
    void platformCaptureLost() override {}
    void platformPaste(const std::string&) override {}
};

void present(benchmark::State& state)
{
    tolvaren::testing::XvfbServer server(static_cast<int>(state.range(0)));
    Display* host = XOpenDisplay(nullptr);
    if (!server.running() || !host) {
        state.SkipWithError("no virtual X server");
        return;
    }
    Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, kWidth, kHeight, 0,
                                        0, 0);
    XMapWindow(host, parent);
    XSync(host, False);
    NoEvents events;
    auto window = platform::createPlatformWindow(reinterpret_cast<void*>(parent), kWidth, kHeight,
                                                 events);
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    const CRect area = state.range(1) ? CRect(0, 0, kWidth, kHeight) : CRect(720, 276, 800, 300);
    for (auto _ : state)
        window->present({pixels.data(), kWidth, kHeight}, area);
    state.counters["pixels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * area.width() * area.height(),
        benchmark::Counter::kIsRate);
    window.reset();
    XCloseDisplay(host);
}

// Arguments: the server's depth, and whether the whole window (1) or a value display (0).
BENCHMARK(present)->ArgsProduct({{24, 16}, {1, 0}})->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
