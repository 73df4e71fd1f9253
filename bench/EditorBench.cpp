// Cost of the window: opening it (the seven images decoded anew, every view built and the
// whole window drawn), closing it, and an idle with nothing to do.
#include <benchmark/benchmark.h>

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

void openWindow(benchmark::State& state)
{
    Instance instance;
    for (auto _ : state) {
        instance.call(effEditOpen, &instance.parent);
        instance.call(effEditIdle);
        state.PauseTiming();
        instance.call(effEditClose);
        state.ResumeTiming();
    }
}

void closeWindow(benchmark::State& state)
{
    Instance instance;
    for (auto _ : state) {
        state.PauseTiming();
        instance.call(effEditOpen, &instance.parent);
        instance.call(effEditIdle);
        state.ResumeTiming();
        instance.call(effEditClose);
    }
}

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

BENCHMARK(openWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(closeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(idleWithNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
