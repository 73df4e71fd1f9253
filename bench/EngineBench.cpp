// Cost of rendering with each voice kernel the processor runs: nanoseconds per voice and output
// sample, and how many times faster than real time a block renders.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Plugin.h"
#include "engine/waveform/Waveform.h"

namespace {

// Answers only the host version query, with 2400; every other request from the plug-in gets 0.
VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// A VstEvents list of note-ons held in one object, so the list and the events it points to stay
// alive together.
struct NoteList {
    std::vector<VstMidiEvent> notes;
    std::vector<VstEvent*> pointers;
    std::vector<char> storage;
    VstEvents* events;

    // The storage is sized for the VstEvents header plus one pointer per note, so events[i] can be
    // written up to count even though the header declares a fixed array.
    explicit NoteList(int count)
        : notes(count), storage(sizeof(VstEvents) + count * sizeof(VstEvent*))
    {
        events = reinterpret_cast<VstEvents*>(storage.data());
        events->numEvents = count;
        for (int i = 0; i < count; ++i) {
            notes[i] = VstMidiEvent{};
            notes[i].type = kVstMidiType;
            notes[i].byteSize = sizeof(VstMidiEvent);
            notes[i].midiData[0] = static_cast<char>(0x90);
            // Notes two semitones apart from 36, each at velocity 100: 32 voices reach note 98.
            notes[i].midiData[1] = static_cast<char>(36 + i * 2);
            notes[i].midiData[2] = 100;
            // These pointers are into notes, which must not be resized after this.
            events->events[i] = reinterpret_cast<VstEvent*>(&notes[i]);
        }
    }
};

void processReplacing(benchmark::State& state, const tolvaren::VoiceKernel* kernel)
{
    const int voices = static_cast<int>(state.range(0));
    const int frames = static_cast<int>(state.range(1));
    tolvaren::Plugin plugin(quietHost, tolvaren::waveform);
    plugin.setVoiceKernel(*kernel);
    AEffect* effect = plugin.getAeffect();
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    // Long decay and the full pool, so the voices keep sounding through the measurement.
    effect->setParameter(effect, 2, 1.0f);
    effect->setParameter(effect, 10, 1.0f);
    NoteList notes(voices);

    std::vector<float> left(frames), right(frames);
    float* outputs[] = {left.data(), right.data()};
    for (auto _ : state) {
        // Once fewer voices sound than asked for, program 0 is selected and every note is sent
        // again, outside the timed part.
        if (plugin.getActiveVoices() < voices) {
            state.PauseTiming();
            effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0);
            effect->dispatcher(effect, effProcessEvents, 0, 0, notes.events, 0);
            state.ResumeTiming();
        }
        effect->processReplacing(effect, nullptr, outputs, frames);
        // Keeps the rendered output observable, so the render is not optimised away.
        benchmark::DoNotOptimize(left.data());
    }
    // Voice samples per iteration, for example 16 voices over 256 frames give 4096.
    const double voiceSamples = static_cast<double>(voices) * frames;
    // Printed as seconds with an SI prefix: "4.4n" is 4.4 nanoseconds per voice and sample.
    state.counters["per_voice_sample"] = benchmark::Counter(
        voiceSamples * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio rendered per second of processor time.
    state.counters["realtime_factor"] =
        benchmark::Counter(frames / 44100.0 * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv)
{
    // One benchmark per kernel the running processor supports, each over 4 voice counts and 3
    // block sizes, 12 runs in all.
    const tolvaren::VoiceKernelList kernels = tolvaren::supportedVoiceKernels();
    for (int k = 0; k < kernels.count; ++k) {
        const tolvaren::VoiceKernel* kernel = kernels.kernels[k];
        benchmark::RegisterBenchmark((std::string("processReplacing/") + kernel->name).c_str(),
                                     processReplacing, kernel)
            ->ArgNames({"voices", "frames"})
            ->ArgsProduct({{1, 8, 16, 32}, {64, 256, 512}});
    }
    benchmark::Initialize(&argc, argv);
    // Fails with status 1 on flags the library does not know.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
