// The LV2 instance given what a host and a window in another process could hand it: states to
// restore with any of its keys missing, of the wrong type or size, or full of bytes; messages on
// the control port with any properties; MIDI of any length and time; control values that are no
// numbers; blocks of any size. It must never crash, every sample must be a number within +-8,
// and what it saves after any of it must restore and save again the same.
//
// The input is read as a sequence of commands, one byte naming each, then its arguments.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>

#include "FuzzStream.h"
#include "lv2/Instance.h"
#include "lv2/Messages.h"

namespace {

using tolvaren::lv2::Instance;

// Size of the output buffers; run picks either up to 255 frames or up to 2047.
constexpr int kLargestBlock = 2048;
// An input stops once 8192 frames have been played, so each stays quick.
constexpr int64_t kFramesPerInput = 1 << 13;
// Largest absolute sample allowed; a NaN also fails the check.
constexpr float kLoudest = 8.0f;
// Capacity of the control and notify atom buffers, held as uint64_t so the atoms start 8-byte
// aligned.
constexpr size_t kAtomBytes = 32768;

std::vector<std::string>& uris()
{
    // Shared by every input and never cleared, so a URI keeps its URID for the whole run.
    static std::vector<std::string> table;
    return table;
}

// Linear lookup; an unknown URI is appended, and URIDs are index plus one, so 0 is never handed
// out.
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri)
{
    auto& table = uris();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    table.emplace_back(uri);
    return static_cast<LV2_URID>(table.size());
}

LV2_URID_Map uriMap = {nullptr, mapUri};
LV2_URID map(const char* uri) { return mapUri(nullptr, uri); }

// The URIs a value's type or a key may take: the instance's own, and one it knows nothing of.
const char* const kUris[] = {
    LV2_ATOM__Int,          LV2_ATOM__Float,          LV2_ATOM__String,
    LV2_ATOM__Vector,       LV2_ATOM__Tuple,          LV2_ATOM__Object,
    LV2_MIDI__MidiEvent,    TOLVAREN_LV2__Select,     TOLVAREN_LV2__Rename,
    TOLVAREN_LV2__Store,    TOLVAREN_LV2__Request,    TOLVAREN_LV2__program,
    TOLVAREN_LV2__name,     TOLVAREN_LV2__values,     TOLVAREN_LV2__stateVersion,
    TOLVAREN_LV2__currentProgram, TOLVAREN_LV2__bankValues, TOLVAREN_LV2__bankNames,
    TOLVAREN_LV2__controls, "urn:tolvaren:unknown",
};

LV2_URID anyUri(Stream& in) { return map(kUris[in.byte() % std::size(kUris)]); }

// An atom body of the given type: mostly shaped as that type, sometimes just bytes.
std::vector<uint8_t> body(Stream& in, LV2_URID type)
{
    std::vector<uint8_t> bytes;
    // Read before the type is checked, so a byte is used up even when the vector or tuple shape is
    // taken.
    const size_t length = in.byte() % 64;
    if (type == map(LV2_ATOM__Vector) && (in.byte() & 1)) {
        // Child size 4 or any byte, child type Float or any URI; the elements that follow are
        // always 4-byte floats, whatever the header says.
        const LV2_Atom_Vector_Body header = {in.byte() & 1 ? 4u : in.byte(),
                                             in.byte() & 1 ? map(LV2_ATOM__Float) : anyUri(in)};
        bytes.resize(sizeof header);
        std::memcpy(bytes.data(), &header, sizeof header);
        // Either 13 elements or up to 1399.
        const size_t count = in.byte() & 1 ? 13 : in.raw<uint16_t>() % 1400;
        for (size_t i = 0; i < count; ++i) {
            const float value = in.value();
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
        return bytes;
    }
    if (type == map(LV2_ATOM__Tuple) && (in.byte() & 1)) {
        for (size_t n = in.byte() % 120; n > 0; --n) {
            // Up to 119 children of under 40 bytes each; resize leaves the padding up to the next
            // 8 bytes zero.
            const LV2_Atom header = {static_cast<uint32_t>(in.byte() % 40),
                                     in.byte() & 1 ? map(LV2_ATOM__String) : anyUri(in)};
            const size_t at = bytes.size();
            bytes.resize(at + sizeof header + lv2_atom_pad_size(header.size));
            std::memcpy(bytes.data() + at, &header, sizeof header);
            for (uint32_t i = 0; i < header.size; ++i)
                bytes[at + sizeof header + i] = in.byte();
        }
        // Sometimes cut off anywhere.
        if (in.byte() & 1)
            bytes.resize(bytes.size() - std::min<size_t>(bytes.size(), in.byte()));
        return bytes;
    }
    for (size_t i = 0; i < length; ++i)
        bytes.push_back(in.byte());
    return bytes;
}

struct StoredValue {
    LV2_URID type;
    std::vector<uint8_t> bytes;
};
using State = std::map<LV2_URID, StoredValue>;

// State callback over a State map: a missing key gives nullptr, and every value is flagged as POD
// and portable.
const void* retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                     uint32_t* flags)
{
    const State& state = *static_cast<const State*>(handle);
    const auto found = state.find(key);
    if (found == state.end())
        return nullptr;
    *size = found->second.bytes.size();
    *type = found->second.type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    // A value of no bytes still has an address.
    return found->second.bytes.empty() ? "" : static_cast<const void*>(found->second.bytes.data());
}

LV2_State_Status store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                       uint32_t type, uint32_t)
{
    const auto* bytes = static_cast<const uint8_t*>(value);
    (*static_cast<State*>(handle))[key] = {type, std::vector<uint8_t>(bytes, bytes + size)};
    return LV2_STATE_SUCCESS;
}

class Session {
public:
    Session() : input(kAtomBytes / 8), notify(kAtomBytes / 8), left(kLargestBlock), right(kLargestBlock)
    {
        // The URID map is the only feature given.
        LV2_Feature feature = {LV2_URID__map, &uriMap};
        const LV2_Feature* features[] = {&feature, nullptr};
        instance.reset(Instance::create(44100, features));
        lv2_atom_forge_init(&forge, &uriMap);
        for (int i = 0; i < tolvaren::kNumParams; ++i) {
            // Controls start at 0.5 and are connected by address, so setControl's writes take
            // effect at the next run.
            controls[i] = 0.5f;
            instance->connect(i, &controls[i]);
        }
        instance->connect(tolvaren::lv2::kControlPort, input.data());
        instance->connect(tolvaren::lv2::kLeftPort, left.data());
        instance->connect(tolvaren::lv2::kRightPort, right.data());
        instance->connect(tolvaren::lv2::kVoicesPort, &voices);
        instance->connect(tolvaren::lv2::kNotifyPort, notify.data());
        instance->activate();
    }

    ~Session() { instance->deactivate(); }

    void restore(Stream& in)
    {
        State state;
        // Up to 7 keys, any of them a URI the instance does not use; a repeated key replaces its
        // earlier value.
        for (size_t keys = in.byte() % 8; keys > 0; --keys) {
            const LV2_URID key = anyUri(in);
            const LV2_URID type = anyUri(in);
            state[key] = {type, body(in, type)};
        }
        instance->restore(retrieve, &state);
        saveRestoreSave();
    }

    // Restoring what was saved must succeed, and the next save must give every saved key again
    // with the same type and bytes; a key missing from it makes at() throw, while keys only in the
    // second save go unchecked.
    void saveRestoreSave()
    {
        State saved;
        if (instance->save(store, &saved) != LV2_STATE_SUCCESS)
            std::abort();
        if (instance->restore(retrieve, &saved) != LV2_STATE_SUCCESS)
            std::abort();
        State again;
        instance->save(store, &again);
        for (const auto& [key, value] : saved)
            if (again.at(key).type != value.type || again.at(key).bytes != value.bytes)
                std::abort();
    }

    void run(Stream& in)
    {
        // Zero frames are possible.
        const int frames = in.byte() & 1 ? in.byte() : in.raw<uint16_t>() % kLargestBlock;
        // The forge starts again at the buffer's front on every run.
        lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(input.data()), kAtomBytes);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        // Up to 47 events, stopping once fewer than 2048 bytes are left in the buffer.
        for (size_t events = in.byte() % 48; events > 0 && forge.offset + 2048 < kAtomBytes;
             --events) {
            // Times go up to frames plus 15, so some events fall after the block's end.
            lv2_atom_forge_frame_time(&forge, in.raw<uint16_t>() % (frames + 16));
            if (in.byte() & 1) {
                // MIDI of 0 to 4 bytes, whatever the status byte says.
                const uint32_t size = in.byte() % 5;
                uint8_t bytes[4] = {in.byte(), in.byte(), in.byte(), in.byte()};
                lv2_atom_forge_atom(&forge, size, map(LV2_MIDI__MidiEvent));
                lv2_atom_forge_write(&forge, bytes, size);
            } else {
                LV2_Atom_Forge_Frame object;
                // An object with id 0, any type URI and up to 3 properties, each of any key and
                // type.
                lv2_atom_forge_object(&forge, &object, 0, anyUri(in));
                for (size_t n = in.byte() % 4; n > 0; --n) {
                    lv2_atom_forge_key(&forge, anyUri(in));
                    const LV2_URID type = anyUri(in);
                    const auto bytes = body(in, type);
                    lv2_atom_forge_atom(&forge, static_cast<uint32_t>(bytes.size()), type);
                    if (!bytes.empty())
                        lv2_atom_forge_write(&forge, bytes.data(),
                                             static_cast<uint32_t>(bytes.size()));
                }
                lv2_atom_forge_pop(&forge, &object);
            }
        }
        lv2_atom_forge_pop(&forge, &sequence);
        auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notify.data());
        // The host tells the instance the notify buffer's room in atom.size: either the whole
        // buffer less its header, or at most 255 bytes.
        out->atom.size = in.byte() & 1 ? kAtomBytes - sizeof(LV2_Atom) : in.byte();
        out->atom.type = 0;
        instance->run(static_cast<uint32_t>(frames));
        // Written as !(x <= limit) so that a NaN sample fails too.
        for (int i = 0; i < frames; ++i)
            if (!(std::fabs(left[i]) <= kLoudest) || !(std::fabs(right[i]) <= kLoudest))
                std::abort();
        played += frames;
    }

    // Any value, NaN and infinities among them, reaches the instance at the next run.
    void setControl(Stream& in) { controls[in.byte() % tolvaren::kNumParams] = in.value(); }

    int64_t played = 0;

private:
    std::unique_ptr<Instance> instance;
    LV2_Atom_Forge forge;
    std::vector<uint64_t> input, notify;
    std::vector<float> left, right;
    float controls[tolvaren::kNumParams];
    // Written by the instance on each run.
    float voices = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Stream in(data, size);
    // A new instance for each input; only the URI table carries over.
    Session session;
    // Runs until the input is used up or 8192 frames have been played.
    while (!in.done() && session.played < kFramesPerInput) {
        switch (in.byte() % 3) {
        case 0:
            session.restore(in);
            break;
        case 1:
            session.run(in);
            break;
        default:
            session.setControl(in);
            break;
        }
    }
    return 0;
}
