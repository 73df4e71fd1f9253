// Cost of a new instance as a host sees it: from VSTPluginMain to the first processed block, on
// the built plug-in loaded by file, and the heap the instance holds beyond the library's shared,
// constant data.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "support/PluginLibrary.h"

namespace {

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstIntPtr value = 0, float opt = 0)
{
    return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
}

// What a host does before it hears anything: create, open, set the rate and block size,
// resume, and process one block.
AEffect* startInstance(const PluginLibrary& library, float** outputs, int frames)
{
    AEffect* effect = library.create(quietHost);
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 44100.0f);
    dispatch(effect, effSetBlockSize, frames);
    dispatch(effect, effMainsChanged, 1);
    effect->processReplacing(effect, nullptr, outputs, frames);
    return effect;
}

void closeInstance(AEffect* effect)
{
    dispatch(effect, effMainsChanged, 0);
    dispatch(effect, effClose);
}

void startToFirstBlock(benchmark::State& state)
{
    PluginLibrary library;
    if (!library.loaded()) {
        state.SkipWithError("the plug-in did not load");
        return;
    }
    constexpr int kFrames = 256;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[] = {left.data(), right.data()};
    // The first instance pays for the library's one-time work; the counters are for later ones.
    closeInstance(startInstance(library, outputs, kFrames));

    size_t heap = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        AEffect* effect = startInstance(library, outputs, kFrames);
        state.PauseTiming();
        heap = heapInUse() - before;
        closeInstance(effect);
        state.ResumeTiming();
    }
    state.counters["heap_bytes"] = static_cast<double>(heap);
}

// The first instance after the library is mapped, which also pays for mapping it, for its
// one-time work (choosing the voice kernel) and for the first touch of its code and tables.
// Once loaded the library may stay mapped, so only one iteration per process is the real thing.
void loadAndStartFirst(benchmark::State& state)
{
    constexpr int kFrames = 256;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[] = {left.data(), right.data()};
    for (auto _ : state) {
        PluginLibrary library;
        if (!library.loaded()) {
            state.SkipWithError("the plug-in did not load");
            return;
        }
        AEffect* effect = startInstance(library, outputs, kFrames);
        state.PauseTiming();
        closeInstance(effect);
        state.ResumeTiming();
    }
}

BENCHMARK(loadAndStartFirst)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(startToFirstBlock)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
