// The same render through each format's built library, as a host drives it: the built-in demo
// in blocks of 256 frames at 44100 Hz, through the VST entry and through lilv. Reported per
// voice and output sample (the voices as the LV2 instance's output port counts them), so the
// two bindings' costs compare directly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DemoPiece.h"
#include "VstHost.h"
#include "lv2/Lv2TestHost.h"

namespace {

constexpr double kRate = 44100;
constexpr int kBlock = 256;

struct Block {
    std::vector<lv2test::TimedMidi> midi;
};

// The demo cut into blocks, with two seconds of its tail.
std::vector<Block> demoBlocks()
{
    const auto piece = render::demoPiece();
    const int64_t length = std::llround(piece.back().seconds * kRate) + 2 * static_cast<int64_t>(kRate);
    std::vector<Block> blocks((length + kBlock - 1) / kBlock);
    for (const auto& event : piece) {
        const int64_t frame = std::llround(event.seconds * kRate);
        blocks[frame / kBlock].midi.push_back(
            {static_cast<int>(frame % kBlock), {event.bytes[0], event.bytes[1], event.bytes[2]}});
    }
    return blocks;
}

const std::vector<Block>& blocks()
{
    static const std::vector<Block> made = demoBlocks();
    return made;
}

// Voices times frames over the whole render, as the LV2 instance reports its voices.
double voiceSamples()
{
    static const double counted = [] {
        lv2test::Lv2TestHost host(kRate);
        std::vector<float> left(kBlock), right(kBlock);
        double sum = 0;
        for (const Block& block : blocks()) {
            host.run(kBlock, block.midi, left.data(), right.data());
            sum += host.voices() * kBlock;
        }
        return sum;
    }();
    return counted;
}

void report(benchmark::State& state)
{
    state.counters["per_voice_sample"] =
        benchmark::Counter(voiceSamples() * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void vstDemo(benchmark::State& state)
{
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[] = {left.data(), right.data()};
    std::vector<VstMidiEvent> records(64);
    std::vector<char> list(sizeof(VstEvents) + 64 * sizeof(VstEvent*));
    auto* events = reinterpret_cast<VstEvents*>(list.data());
    auto** pointers = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<render::VstHost>(TOLVAREN_PLUGIN);
        host->configure(static_cast<float>(kRate), kBlock);
        host->resume();
        AEffect& effect = host->effect();
        state.ResumeTiming();
        for (const Block& block : blocks()) {
            if (!block.midi.empty()) {
                for (size_t i = 0; i < block.midi.size(); ++i) {
                    records[i] = VstMidiEvent{};
                    records[i].type = kVstMidiType;
                    records[i].byteSize = sizeof(VstMidiEvent);
                    records[i].deltaFrames = block.midi[i].frame;
                    for (int b = 0; b < 3; ++b)
                        records[i].midiData[b] = static_cast<char>(block.midi[i].bytes[b]);
                    pointers[i] = reinterpret_cast<VstEvent*>(&records[i]);
                }
                events->numEvents = static_cast<VstInt32>(block.midi.size());
                host->dispatch(effProcessEvents, 0, 0, events);
            }
            effect.processReplacing(&effect, nullptr, outputs, kBlock);
            benchmark::DoNotOptimize(left.data());
        }
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    report(state);
}

void lv2Demo(benchmark::State& state)
{
    std::vector<float> left(kBlock), right(kBlock);
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<lv2test::Lv2TestHost>(kRate);
        state.ResumeTiming();
        for (const Block& block : blocks()) {
            host->run(kBlock, block.midi, left.data(), right.data());
            benchmark::DoNotOptimize(left.data());
        }
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    report(state);
}

BENCHMARK(vstDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(lv2Demo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
