// The instrument driven as a careless or hostile host might drive it, from its entry: every
// opcode with odd indices, values and texts, event lists of any length and timing, parameter
// values that are not numbers, infinite, huge or negative, and blocks of any size. The host
// keeps only the calling order that the plug-in interface guarantees (sample rate and block
// size change while suspended, audio is asked for only while resumed). Whatever it is given,
// every sample the instrument puts out must be a number within +-8.
//
// The input is read as a sequence of commands, one byte naming each, then its arguments.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "FuzzStream.h"
#include "support/FakeHost.h"

extern "C" AEffect* VSTPluginMain(audioMasterCallback audioMaster);

namespace {

constexpr int kLargestBlock = 4096;
// Keeps each input quick, so the fuzzer tries many.
constexpr int64_t kFramesPerInput = 1 << 14;
constexpr float kLoudest = 8.0f;

class Session {
public:
    explicit Session(AEffect* effect) : effect(effect)
    {
        dispatch(effect, effOpen);
        dispatch(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(effect, effSetBlockSize, 0, 512);
        resume(true);
    }

    ~Session()
    {
        resume(false);
        dispatch(effect, effClose);
    }

    void run(Stream& in)
    {
        while (!in.done()) {
            switch (in.byte() % 8) {
            case 0: anyOpcode(in); break;
            case 1: events(in); break;
            case 2: effect->setParameter(effect, static_cast<int8_t>(in.byte()), in.value()); break;
            case 3: effect->getParameter(effect, static_cast<int8_t>(in.byte())); break;
            case 4: processReplacing(in.raw<int16_t>(), effect->processReplacing); break;
            case 5: processReplacing(in.raw<int16_t>(), effect->processDoubleReplacing); break;
            case 6: processAccumulating(in.raw<int16_t>()); break;
            case 7: commonOpcode(in); break;
            }
        }
    }

private:
    void resume(bool on)
    {
        dispatch(effect, effMainsChanged, 0, on);
        resumed = on;
    }

    // Whatever is in the host's text buffer ends within it.
    void fillText(Stream& in)
    {
        for (size_t i = 0; i < 64; ++i)
            text[i] = static_cast<char>(in.byte());
        text[64] = 0;
    }

    void call(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt)
    {
        switch (opcode) {
        case effClose:        // ends the session; the destructor sends it
        case effEditOpen:     // needs the host's real window
        case effProcessEvents:  // needs a real event list: see events()
            return;
        case effMainsChanged:
            resume(value != 0);
            return;
        case effSetSampleRate:
        case effSetBlockSize:
            if (resumed)
                return;
            break;
        case effSetSpeakerArrangement:
        case effGetSpeakerArrangement:
            // Both pass pointers in value as well as in ptr.
            value = reinterpret_cast<VstIntPtr>(&pointerSlot);
            break;
        default:
            break;
        }
        pointerSlot = text;
        dispatch(effect, opcode, index, value, text, opt);
    }

    void anyOpcode(Stream& in)
    {
        const auto opcode = static_cast<VstInt32>(static_cast<int8_t>(in.byte()));
        const auto index = in.raw<VstInt32>();
        const auto value = static_cast<VstIntPtr>(in.raw<int32_t>());
        const float opt = in.value();
        fillText(in);
        call(opcode, index, value, opt);
    }

    // The opcodes that change the instrument's state, with values near the ones that matter.
    void commonOpcode(Stream& in)
    {
        constexpr VstInt32 kOpcodes[] = {effSetProgram,       effMainsChanged,  effSetSampleRate,
                                         effSetBlockSize,     effSetProgramName, effGetParamDisplay,
                                         effGetProgramNameIndexed, effEndSetProgram};
        const VstInt32 opcode = kOpcodes[in.byte() % std::size(kOpcodes)];
        const auto small = static_cast<int8_t>(in.byte());
        const float opt = in.value();
        fillText(in);
        call(opcode, small, small, opcode == effSetSampleRate ? opt * 96000 : opt);
    }

    void events(Stream& in)
    {
        const int count = in.byte();
        midi.assign(static_cast<size_t>(count), VstMidiEvent{});
        list.assign(2 + static_cast<size_t>(count) + 1, nullptr);
        for (VstMidiEvent& event : midi) {
            const uint8_t kind = in.byte();
            event.type = kind < 240 ? kVstMidiType : kind;
            event.byteSize = sizeof event;
            event.deltaFrames = kind & 1 ? in.raw<int32_t>() : in.byte() * 4;
            for (int b = 0; b < 3; ++b)
                event.midiData[b] = static_cast<char>(in.byte());
        }
        // The list's header, then as many pointers as it counts, as a host lays it out.
        static_assert(offsetof(VstEvents, events) == 2 * sizeof(void*));
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = count;
        for (size_t i = 0; i < midi.size(); ++i)
            list[2 + i] = &midi[i];
        dispatch(effect, effProcessEvents, 0, 0, header);
    }

    // Negative and oversized counts are passed on as a host might; buffers are as long as
    // the count says, when it says anything sensible.
    bool blockAllowed(int frames)
    {
        if (!resumed || framesLeft <= 0)
            return false;
        framesLeft -= std::max(frames, 0);
        return true;
    }

    template <typename Sample>
    void processReplacing(int16_t frames, void (*entry)(AEffect*, Sample**, Sample**, VstInt32))
    {
        const int n = std::min<int>(frames, kLargestBlock);
        if (!blockAllowed(n))
            return;
        std::vector<Sample> left(static_cast<size_t>(std::max(n, 0)), Sample(0.25)), right(left);
        Sample* outputs[] = {left.data(), right.data()};
        entry(effect, nullptr, outputs, n);
        for (const auto* channel : {&left, &right})
            for (Sample s : *channel)
                if (!(std::fabs(s) <= kLoudest))
                    std::abort();
    }

    // The old accumulating entry is not supported: it must leave the buffers as they were.
    void processAccumulating(int16_t frames)
    {
        const int n = std::min<int>(frames, kLargestBlock);
        if (!blockAllowed(n))
            return;
        std::vector<float> left(static_cast<size_t>(std::max(n, 0)), 0.25f), right(left);
        float* outputs[] = {left.data(), right.data()};
        effect->process(effect, nullptr, outputs, n);
        for (float s : left)
            if (s != 0.25f)
                std::abort();
    }

    AEffect* effect;
    bool resumed = false;
    int64_t framesLeft = kFramesPerInput;
    char text[256] = {};
    void* pointerSlot = nullptr;
    std::vector<VstMidiEvent> midi;
    std::vector<void*> list;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FakeHost host;
    AEffect* effect = VSTPluginMain(FakeHost::callback());
    if (!effect)
        std::abort();
    Stream in(data, size);
    Session(effect).run(in);
    return 0;
}
