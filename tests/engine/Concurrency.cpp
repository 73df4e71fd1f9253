// A host thread selects programs, edits parameters and names, loads a program line and reads
// displays and the voice count while the audio thread plays blocks of notes. Built with
// ThreadSanitizer this shows any engine state that the two threads share without
// synchronisation; in the ordinary build the output must stay finite and the voice count in
// range.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Parameters.h"
#include "presets/ProgramLine.h"

namespace tolvaren {
namespace {

using I = EngineInspector;

// The fake host records requests in a plain list; here two threads call back, so this host
// only counts.
std::atomic<int> displayUpdates{0};

VstIntPtr countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterUpdateDisplay)
        ++displayUpdates;
    return opcode == audioMasterVersion ? 2400 : 0;
}

void hostThread(Plugin& plugin, int iterations)
{
    AEffect* effect = plugin.getAeffect();
    char text[64];
    for (int i = 0; i < iterations; ++i) {
        dispatch(effect, effSetProgram, 0, i % kNumPrograms);
        effect->setParameter(effect, i % kNumParams, static_cast<float>(i % 11) / 10);
        std::snprintf(text, sizeof text, "Take %d", i);
        dispatch(effect, effSetProgramName, 0, 0, text);
        dispatch(effect, effGetParamDisplay, i % kNumParams, 0, text);
        dispatch(effect, effGetProgramName, 0, 0, text);
        effect->getParameter(effect, (i + 5) % kNumParams);
        if (i % 7 == 0)
            effect->setParameter(effect, i % 2 ? kParamNextProgram : kParamPreviousProgram, 1);
        if (i % 13 == 0)
            dispatch(effect, effEndSetProgram);
        // What loading a preset from the editor's menu does to the current program.
        if (i % 10 == 0)
            readProgramLine("0.5 0.6 0.5 0.5 0.5 0.5 0.2 0.5 0.3 0.5 0.4 0.5 0.9 Loaded",
                            plugin.getPrograms()[plugin.getProgram()]);
        // What the editor's idle asks for its voice counter.
        EXPECT_LE(plugin.getActiveVoices(), kMaxVoices);
    }
}

TEST(Concurrency, HostThreadEditsWhileTheAudioThreadPlays)
{
    constexpr int kBlocks = 3000;
    constexpr int kFrames = 64;
    auto* plugin = new Plugin(&countingHost, fixtureWaveform().data());
    AEffect* effect = plugin->getAeffect();
    dispatch(effect, effOpen);
    dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effect, effSetBlockSize, 0, kFrames);
    dispatch(effect, effMainsChanged, 0, 1);

    std::thread host(hostThread, std::ref(*plugin), kBlocks);
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[] = {left.data(), right.data()};
    for (int block = 0; block < kBlocks; ++block) {
        std::vector<EngineFixture::Message> messages = {
            {block % kFrames, 0x90, static_cast<unsigned char>(21 + block % 88), 100},
            {(block * 7) % kFrames, 0x80, static_cast<unsigned char>(21 + (block + 40) % 88), 0},
            {(block * 3) % kFrames, 0xB0, 64, static_cast<unsigned char>(block % 2 ? 127 : 0)},
        };
        if (block % 17 == 0)
            messages.push_back({0, 0xC0, static_cast<unsigned char>(block % kNumPrograms), 0});
        EngineFixture::EventList list = EngineFixture::makeEvents(messages);
        dispatch(effect, effProcessEvents, 0, 0, list.events());
        effect->processReplacing(effect, nullptr, outputs, kFrames);
        for (int i = 0; i < kFrames; ++i)
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << "block " << block;
        ASSERT_LE(plugin->getActiveVoices(), kMaxVoices);
    }
    host.join();
    EXPECT_GT(displayUpdates.load(), kBlocks);

    dispatch(effect, effMainsChanged, 0, 0);
    EXPECT_EQ(I::activeVoices(*plugin), 0);
    dispatch(effect, effClose);
}

}  // namespace
}  // namespace tolvaren
