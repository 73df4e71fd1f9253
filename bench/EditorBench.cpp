// Cost of the window: opening it (the seven images decoded anew, every view built and the
// whole window drawn), closing it, and an idle with nothing to do.
#include <benchmark/benchmark.h>

#include <chrono>

#include "gui/platform/headless/HeadlessWindow.h"
#include "host/AudioEffect.h"
#include "host/PluginFactory.h"

namespace {

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Instance {
    AudioEffect* effect = createEffectInstance(quietHost);
    AEffect* record = effect->getAeffect();
    platform::HeadlessParent parent;

    ~Instance() { call(effClose); }
    VstIntPtr call(VstInt32 opcode, void* ptr = nullptr)
    {
        return record->dispatcher(record, opcode, 0, 0, ptr, 0);
    }
};

// Times one step of each open-close cycle by hand, so that the other step costs no
// benchmark time.
template <bool TimeTheOpening>
void openAndClose(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Instance instance;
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

void idleWithNothingChanged(benchmark::State& state)
{
    Instance instance;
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

BENCHMARK(openWindow)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(closeWindow)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(idleWithNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
