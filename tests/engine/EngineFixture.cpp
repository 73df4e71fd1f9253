/*
 * Builds a synthetic waveform table and drives a Plugin through its AEffect record in the order a
 * host uses. The constructor opens the instance, sets the rate, a 512-frame block and the program,
 * then switches mains on; the destructor switches mains off and then closes. makeEvents packs
 * messages into a VstEvents list whose pointers lead into the same EventList's midi vector, so
 * events() is usable only while that EventList lives. send builds and dispatches such a list, and
 * render and renderDouble fill the fixture's own output vectors.
 */
#include "engine/EngineFixture.h"

#include <cmath>

#include "engine/KeyGroup.h"

namespace tolvaren {

const std::vector<int16_t>& fixtureWaveform()
{
    // The table is built once, on the first call, as a function-local static.
    static const std::vector<int16_t> table = [] {
        std::vector<int16_t> samples(kWaveformLength, 0);
        for (const KeyGroup& group : kKeyGroups) {
            // Equal-tempered pitch from the root key: key 69 gives 440 Hz and key 57 gives 220 Hz.
            double frequency = 440.0 * std::pow(2.0, (group.rootKey - 69) / 12.0);
            // Fills from start through end + 1 inclusive, at amplitude 16384, half of int16 full
            // scale, on a 22050 Hz time base offset by half a sample. For key 69 the first sample
            // is lround(16384·sin(2π·440·0.5/22050)), about 1026.
            for (int i = group.start; i <= group.end + 1; ++i)
                samples[i] = static_cast<int16_t>(
                    std::lround(16384 * std::sin(2 * 3.141592653589793 * frequency * (i - group.start + 0.5) / 22050)));
        }
        return samples;
    }();
    return table;
}

EngineFixture::EngineFixture(float sampleRate, int program, const int16_t* waveform)
    : instance(new Plugin(FakeHost::callback(), waveform))
{
    dispatch(record(), effOpen);
    dispatch(record(), effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(record(), effSetBlockSize, 0, 512);
    dispatch(record(), effSetProgram, 0, program);
    dispatch(record(), effMainsChanged, 0, 1);
}

EngineFixture::~EngineFixture()
{
    // Mains go off before close, the reverse of the constructor's start-up.
    dispatch(record(), effMainsChanged, 0, 0);
    dispatch(record(), effClose);
}

EngineFixture::EventList EngineFixture::makeEvents(const std::vector<Message>& messages)
{
    // One pointer slot per message after the VstEvents header, so events[i] for each message lands
    // inside storage.
    EventList result{std::vector<VstMidiEvent>(messages.size()),
                     std::vector<char>(sizeof(VstEvents) + messages.size() * sizeof(VstEvent*))};
    std::vector<VstMidiEvent>& midi = result.midi;
    VstEvents* list = result.events();
    list->numEvents = static_cast<VstInt32>(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        // Zeroing first leaves every field not set below at zero.
        midi[i] = VstMidiEvent{};
        midi[i].type = kVstMidiType;
        midi[i].byteSize = sizeof(VstMidiEvent);
        // The message's frame becomes its offset into the next rendered block.
        midi[i].deltaFrames = messages[i].frame;
        midi[i].midiData[0] = static_cast<char>(messages[i].status);
        midi[i].midiData[1] = static_cast<char>(messages[i].data1);
        midi[i].midiData[2] = static_cast<char>(messages[i].data2);
        // The list points into result.midi, not into a copy.
        list->events[i] = reinterpret_cast<VstEvent*>(&midi[i]);
    }
    return result;
}

void EngineFixture::send(const std::vector<Message>& messages)
{
    EventList list = makeEvents(messages);
    // The list is destroyed when send returns, so the plugin must take what it needs during this
    // dispatch.
    dispatch(record(), effProcessEvents, 0, 0, list.events());
}

void EngineFixture::render(int frames)
{
    // Zeroed and resized to the block, so nothing from a longer earlier block remains; an
    // instrument gets no inputs, hence nullptr.
    left.assign(frames, 0);
    right.assign(frames, 0);
    float* outputs[] = {left.data(), right.data()};
    record()->processReplacing(record(), nullptr, outputs, frames);
}

void EngineFixture::renderDouble(int frames)
{
    // Same as render, but through the double-precision entry point.
    leftDouble.assign(frames, 0);
    rightDouble.assign(frames, 0);
    double* outputs[] = {leftDouble.data(), rightDouble.data()};
    record()->processDoubleReplacing(record(), nullptr, outputs, frames);
}

}  // namespace tolvaren
