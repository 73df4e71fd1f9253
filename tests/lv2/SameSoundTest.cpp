// The LV2 instance sounds exactly as the VST library does for the same events in the same
// blocks: the demo at two rates, with a program change and a moved control on the way, and the
// factory presets as the host's preset list applies them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "DemoPiece.h"
#include "Lv2TestHost.h"
#include "VstHost.h"
#include "engine/Bank.h"
#include "engine/Parameters.h"
#include "lv2/Messages.h"

namespace {

using lv2test::Lv2TestHost;
using lv2test::TimedMidi;

struct Event {
    int64_t frame;
    std::array<uint8_t, 3> bytes;
};

// A control set by the host before the block that starts at or after its frame.
struct ControlMove {
    int64_t frame;
    int index;
    float value;
};

struct Take {
    std::vector<float> left, right;
};

// Block lengths that a host may use one after another, including a block of none.
constexpr int kBlocks[] = {1, 64, 7, 1024, 0, 333, 128, 4096, 512, 2, 3000};
constexpr int kLongestBlock = 4096;

std::vector<Event> demoEvents(double rate, double untilSeconds = 1e9)
{
    std::vector<Event> events;
    for (const render::MidiEvent& event : render::demoPiece())
        if (event.seconds < untilSeconds)
            events.push_back({std::llround(event.seconds * rate), event.bytes});
    return events;
}

// Plays the events in the block pattern for the given length; block() renders one block with
// its events at their offsets, move() sets a control between blocks.
using BlockFunction = std::function<void(int frames, const std::vector<TimedMidi>& midi,
                                         float* left, float* right)>;
using MoveFunction = std::function<void(int index, float value)>;

Take play(const std::vector<Event>& events, int64_t length, const BlockFunction& block,
          const MoveFunction& move, std::optional<ControlMove> control)
{
    Take take;
    std::vector<float> left(kLongestBlock), right(kLongestBlock);
    size_t next = 0;
    int64_t position = 0;
    for (size_t b = 0; position < length; ++b) {
        const int frames = static_cast<int>(std::min<int64_t>(kBlocks[b % std::size(kBlocks)],
                                                              length - position));
        if (control && position >= control->frame) {
            move(control->index, control->value);
            control.reset();
        }
        std::vector<TimedMidi> midi;
        while (next < events.size() && events[next].frame < position + frames) {
            const Event& event = events[next++];
            midi.push_back({static_cast<int>(event.frame - position),
                            {event.bytes[0], event.bytes[1], event.bytes[2]}});
        }
        block(frames, midi, left.data(), right.data());
        take.left.insert(take.left.end(), left.begin(), left.begin() + frames);
        take.right.insert(take.right.end(), right.begin(), right.begin() + frames);
        position += frames;
    }
    return take;
}

Take playVst(double rate, const std::vector<Event>& events, int64_t length,
             std::optional<ControlMove> control = {}, int program = 0)
{
    render::VstHost host(TOLVAREN_PLUGIN);
    host.configure(static_cast<float>(rate), kLongestBlock);
    host.dispatch(effSetProgram, 0, program);
    host.resume();
    AEffect& effect = host.effect();
    std::vector<VstMidiEvent> records;
    std::vector<uint8_t> list;
    const Take take = play(
        events, length,
        [&](int frames, const std::vector<TimedMidi>& midi, float* left, float* right) {
            records.assign(midi.size(), VstMidiEvent{});
            list.assign(sizeof(VstEvents) + midi.size() * sizeof(VstEvent*), 0);
            auto* vstEvents = reinterpret_cast<VstEvents*>(list.data());
            vstEvents->numEvents = static_cast<VstInt32>(midi.size());
            auto** pointers = reinterpret_cast<VstEvent**>(list.data() + offsetof(VstEvents, events));
            for (size_t i = 0; i < midi.size(); ++i) {
                records[i].type = kVstMidiType;
                records[i].byteSize = sizeof(VstMidiEvent);
                records[i].deltaFrames = midi[i].frame;
                for (int k = 0; k < 3; ++k)
                    records[i].midiData[k] = static_cast<char>(midi[i].bytes[k]);
                pointers[i] = reinterpret_cast<VstEvent*>(&records[i]);
            }
            if (!midi.empty())
                host.dispatch(effProcessEvents, 0, 0, vstEvents);
            float* outputs[2] = {left, right};
            effect.processReplacing(&effect, nullptr, outputs, frames);
        },
        [&](int index, float value) { effect.setParameter(&effect, index, value); }, control);
    host.suspend();
    return take;
}

Take playLv2(Lv2TestHost& host, const std::vector<Event>& events, int64_t length,
             std::optional<ControlMove> control = {})
{
    return play(
        events, length,
        [&](int frames, const std::vector<TimedMidi>& midi, float* left, float* right) {
            host.run(frames, midi, left, right);
        },
        [&](int index, float value) { host.setControl(index, value); }, control);
}

// Identical samples, and a take with sound in it, so that two silences do not pass.
void expectSame(const Take& vst, const Take& lv2)
{
    ASSERT_EQ(vst.left.size(), lv2.left.size());
    float loudest = 0;
    for (size_t i = 0; i < vst.left.size(); ++i) {
        ASSERT_EQ(vst.left[i], lv2.left[i]) << "left channel, frame " << i;
        ASSERT_EQ(vst.right[i], lv2.right[i]) << "right channel, frame " << i;
        loudest = std::max({loudest, std::fabs(vst.left[i]), std::fabs(vst.right[i])});
    }
    EXPECT_GT(loudest, 0.001f);
}

int64_t tailAfter(const std::vector<Event>& events, double rate)
{
    return events.back().frame + static_cast<int64_t>(2 * rate);
}

TEST(SameSound, DemoInBlocksOfVaryingSizeAtBothRates)
{
    for (double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        const auto events = demoEvents(rate);
        Lv2TestHost lv2(rate);
        expectSame(playVst(rate, events, tailAfter(events, rate)),
                   playLv2(lv2, events, tailAfter(events, rate)));
    }
}

TEST(SameSound, ProgramChangeAndMovedControlMidway)
{
    const double rate = 44100;
    auto events = demoEvents(rate, 8);
    const int64_t middle = events[events.size() / 2].frame + 5;
    events.insert(std::upper_bound(events.begin(), events.end(), middle,
                                   [](int64_t f, const Event& e) { return f < e.frame; }),
                  Event{middle, {0xC0, 3, 0}});
    const int64_t length = tailAfter(events, rate);
    {
        SCOPED_TRACE("program change");
        Lv2TestHost lv2(rate);
        expectSame(playVst(rate, events, length), playLv2(lv2, events, length));
    }
    {
        // After the program change, the moved control changes the program MIDI chose, and no
        // control the host left alone undoes that choice.
        SCOPED_TRACE("control moved after the program change");
        const ControlMove move{middle + 20000, tolvaren::kStereo, 0.9f};
        Lv2TestHost lv2(rate);
        expectSame(playVst(rate, events, length, move), playLv2(lv2, events, length, move));
    }
}

TEST(SameSound, FactoryPresetsAsTheHostAppliesThem)
{
    const double rate = 44100;
    const auto events = demoEvents(rate, 3);
    const int64_t length = tailAfter(events, rate);
    tolvaren::Program bank[tolvaren::kNumPrograms];
    tolvaren::initializeBank(bank);
    for (int program = 0; program < 8; ++program) {
        SCOPED_TRACE(bank[program].name);
        Lv2TestHost lv2(rate);
        lv2.applyPreset((TOLVAREN_LV2_PREFIX "program-" + std::to_string(program + 1)).c_str());
        for (int i = 0; i < tolvaren::kNumParams; ++i)
            EXPECT_EQ(lv2.control(i), bank[program].params[i]) << "control " << i;
        expectSame(playVst(rate, events, length, {}, program), playLv2(lv2, events, length));
    }
}

}  // namespace
