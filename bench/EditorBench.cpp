// Cost of the window at 100 % and 200 % (opening at 150 % too, whose images are averaged down
// from the larger ones): opening it (the images it shows decoded anew, every view built and the
// whole window drawn), closing it, drawing it whole, and an idle with nothing to do.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "gui/AEffGUIEditor.h"
#include "gui/platform/headless/HeadlessWindow.h"
#include "host/AudioEffect.h"
#include "host/PluginFactory.h"

namespace {

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The size comes from the benchmark, never from what the user chose in a window.
[[maybe_unused]] const bool noRememberedSize = [] {
    const auto none = std::filesystem::temp_directory_path() / "tolvaren-bench-no-settings";
    return setenv("XDG_CONFIG_HOME", none.c_str(), 1) == 0;
}();

struct Instance {
    explicit Instance(benchmark::State& state)
    {
        parent.systemScale = static_cast<float>(state.range(0)) / 100.0f;
    }
    AudioEffect* effect = createEffectInstance(quietHost);
    AEffect* record = effect->getAeffect();
    platform::HeadlessParent parent;

    ~Instance() { call(effClose); }
    VstIntPtr call(VstInt32 opcode, void* ptr = nullptr)
    {
        return record->dispatcher(record, opcode, 0, 0, ptr, 0);
    }
    CFrame* frame() { return static_cast<AEffGUIEditor*>(effect->getEditor())->getFrame(); }
};

// Times one step of each open-close cycle by hand, so that the other step costs no
// benchmark time.
template <bool TimeTheOpening>
void openAndClose(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Instance instance(state);
    for (auto _ : state) {
        auto start = Clock::now();
        instance.call(effEditOpen, &instance.parent);
        instance.call(effEditIdle);
        auto opened = Clock::now();
        instance.call(effEditClose);
        auto closed = Clock::now();
        std::chrono::duration<double> step = TimeTheOpening ? opened - start : closed - opened;
        state.SetIterationTime(step.count());
    }
}

void openWindow(benchmark::State& state) { openAndClose<true>(state); }

void closeWindow(benchmark::State& state) { openAndClose<false>(state); }

void drawWholeWindow(benchmark::State& state)
{
    Instance instance(state);
    instance.call(effEditOpen, &instance.parent);
    instance.call(effEditIdle);
    CFrame* frame = instance.frame();
    for (auto _ : state)
        frame->invalidRect(frame->getViewSize());
    state.counters["pixels"] = static_cast<double>(frame->getPixels().size());
    instance.call(effEditClose);
}

void idleWithNothingChanged(benchmark::State& state)
{
    Instance instance(state);
    instance.call(effEditOpen, &instance.parent);
    instance.call(effEditIdle);
    long long before = instance.parent.window->presentedPixels;
    for (auto _ : state)
        instance.call(effEditIdle);
    state.counters["pixels_presented"] =
        static_cast<double>(instance.parent.window->presentedPixels - before);
    instance.call(effEditClose);
}

}  // namespace

BENCHMARK(openWindow)->Arg(100)->Arg(150)->Arg(200)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(closeWindow)->Arg(100)->Arg(200)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(drawWholeWindow)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(idleWithNothingChanged)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
