// A host thread selects programs, edits parameters and names and reads displays, and a window
// thread steps programs, loads a program, renames and reads names and the voice count, while
// the audio thread plays blocks of notes. Built with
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
        if (i % 13 == 0)
            dispatch(effect, effEndSetProgram);
        dispatch(effect, effGetProgramNameIndexed, (i * 3) % kNumPrograms, 0, text);
    }
}

// What the window does on its own thread meanwhile: steps programs, loads a preset, renames and
// reads names for its menu and label, and counts voices.
void windowThread(Plugin& plugin, int iterations)
{
    char text[64];
    std::vector<Program> bank(kNumPrograms);
    Program loaded{};
    readProgramLine("0.5 0.6 0.5 0.5 0.5 0.5 0.2 0.5 0.3 0.5 0.4 0.5 0.9 Loaded", loaded);
    for (int i = 0; i < iterations; ++i) {
        if (i % 7 == 0)
            i % 2 ? plugin.nextProgram() : plugin.previousProgram();
        if (i % 10 == 0)
            plugin.replaceProgram(plugin.getProgram(), loaded);
        std::snprintf(text, sizeof text, "Window %d", i);
        plugin.renameProgram(i % kNumPrograms, text);
        plugin.readProgramName((i * 5) % kNumPrograms, text);
        if (i % 50 == 0)
            plugin.copyBank(bank.data());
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
    std::thread window(windowThread, std::ref(*plugin), kBlocks);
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
    window.join();
    EXPECT_GT(displayUpdates.load(), kBlocks);

    dispatch(effect, effMainsChanged, 0, 0);
    EXPECT_EQ(I::activeVoices(*plugin), 0);
    dispatch(effect, effClose);
}

}  // namespace
}  // namespace tolvaren
