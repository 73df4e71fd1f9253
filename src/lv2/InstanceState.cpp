// The instance's state as the host keeps it: the whole bank, the current program and the
// controls as last applied, under a version number so that a later build reads an older session.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Bank.h"
#include "lv2/Instance.h"
#include "lv2/ProgramNames.h"

namespace tolvaren::lv2 {

namespace {

// Raised when the layout of a key changes; keys a build does not know are passed over.
constexpr int32_t kStateVersion = 1;
constexpr uint32_t kBankValueCount = kNumPrograms * kNumParams;
constexpr uint32_t kStateFlags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

std::vector<uint8_t> floatVector(const Urids& urids, const float* values, uint32_t count)
{
    std::vector<uint8_t> body(sizeof(LV2_Atom_Vector_Body) + count * sizeof(float));
    const LV2_Atom_Vector_Body header = {sizeof(float), urids.atomFloat};
    std::memcpy(body.data(), &header, sizeof header);
    std::memcpy(body.data() + sizeof header, values, count * sizeof(float));
    return body;
}

std::vector<uint8_t> nameTuple(const Urids& urids, const Program* programs)
{
    std::vector<uint8_t> body;
    for (int p = 0; p < kNumPrograms; ++p) {
        const uint32_t size = static_cast<uint32_t>(std::strlen(programs[p].name)) + 1;
        const LV2_Atom header = {size, urids.atomString};
        const size_t at = body.size();
        body.resize(at + sizeof header + lv2_atom_pad_size(size), 0);
        std::memcpy(body.data() + at, &header, sizeof header);
        std::memcpy(body.data() + at + sizeof header, programs[p].name, size);
    }
    return body;
}

// A stored value: absent, or present with its type and bytes.
struct Stored {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint32_t type = 0;
    bool present() const { return data != nullptr; }
};

Stored retrieveKey(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, LV2_URID key)
{
    Stored stored;
    uint32_t flags = 0;
    stored.data = static_cast<const uint8_t*>(retrieve(handle, key, &stored.size, &stored.type, &flags));
    return stored;
}

std::optional<int32_t> readInt(const Urids& urids, const Stored& stored)
{
    if (stored.type != urids.atomInt || stored.size != sizeof(int32_t))
        return std::nullopt;
    int32_t value;
    std::memcpy(&value, stored.data, sizeof value);
    return value;
}

// The floats of a Vector of Float, if it is one.
std::optional<std::vector<float>> readFloats(const Urids& urids, const Stored& stored)
{
    LV2_Atom_Vector_Body header;
    if (stored.type != urids.atomVector || stored.size < sizeof header)
        return std::nullopt;
    std::memcpy(&header, stored.data, sizeof header);
    const size_t bytes = stored.size - sizeof header;
    if (header.child_type != urids.atomFloat || header.child_size != sizeof(float) ||
        bytes % sizeof(float) != 0)
        return std::nullopt;
    std::vector<float> values(bytes / sizeof(float));
    if (bytes)
        std::memcpy(values.data(), stored.data + sizeof header, bytes);
    return values;
}

// The Strings of a Tuple, into the programs' names in order; false if it holds anything else.
bool readNames(const Urids& urids, const Stored& stored, Program* programs)
{
    if (stored.type != urids.atomTuple)
        return false;
    size_t at = 0;
    for (int p = 0; at < stored.size; ++p) {
        LV2_Atom header;
        if (stored.size - at < sizeof header)
            return false;
        std::memcpy(&header, stored.data + at, sizeof header);
        at += sizeof header;
        if (header.type != urids.atomString || header.size > stored.size - at)
            return false;
        // Names past the bank's last program belong to a later build; they are passed over.
        if (p < kNumPrograms)
            copyProgramName(programs[p].name, reinterpret_cast<const char*>(stored.data + at),
                            header.size);
        at += std::min<size_t>(lv2_atom_pad_size(header.size), stored.size - at);
    }
    return true;
}

}  // namespace

LV2_State_Status Instance::save(LV2_State_Store_Function store, LV2_State_Handle handle)
{
    std::unique_ptr<Program[]> copy(new Program[kNumPrograms]);
    snapshot.copy(bank, copy.get());
    std::vector<float> values(kBankValueCount);
    for (int p = 0; p < kNumPrograms; ++p)
        std::copy(copy[p].params, copy[p].params + kNumParams, values.data() + p * kNumParams);
    float applied[kNumParams];
    for (int i = 0; i < kNumParams; ++i)
        applied[i] = relaxedLoad(appliedControls[i]);

    const int32_t version = kStateVersion;
    const int32_t current = plugin->getProgram();
    const auto bankValues = floatVector(urids, values.data(), kBankValueCount);
    const auto bankNames = nameTuple(urids, copy.get());
    const auto controlValues = floatVector(urids, applied, kNumParams);
    const LV2_State_Status results[] = {
        store(handle, urids.stateVersion, &version, sizeof version, urids.atomInt, kStateFlags),
        store(handle, urids.currentProgram, &current, sizeof current, urids.atomInt, kStateFlags),
        store(handle, urids.bankValues, bankValues.data(), bankValues.size(), urids.atomVector,
              kStateFlags),
        store(handle, urids.bankNames, bankNames.data(), bankNames.size(), urids.atomTuple,
              kStateFlags),
        store(handle, urids.controls, controlValues.data(), controlValues.size(),
              urids.atomVector, kStateFlags),
    };
    for (LV2_State_Status result : results)
        if (result != LV2_STATE_SUCCESS)
            return result;
    return LV2_STATE_SUCCESS;
}

LV2_State_Status Instance::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    // Everything is read and checked before anything changes: a key of the wrong shape refuses
    // the whole state, a missing one leaves what a new instance has.
    std::unique_ptr<Program[]> restored(new Program[kNumPrograms]);
    initializeBank(restored.get());
    int32_t current = 0;

    const Stored version = retrieveKey(retrieve, handle, urids.stateVersion);
    const Stored program = retrieveKey(retrieve, handle, urids.currentProgram);
    const Stored values = retrieveKey(retrieve, handle, urids.bankValues);
    const Stored names = retrieveKey(retrieve, handle, urids.bankNames);
    const Stored controlsKey = retrieveKey(retrieve, handle, urids.controls);
    // A state with none of the keys is a preset's, which only sets the ports: the bank stays.
    if (!version.present() && !program.present() && !values.present() && !names.present() &&
        !controlsKey.present())
        return LV2_STATE_SUCCESS;

    if (version.present() && !readInt(urids, version))
        return LV2_STATE_ERR_BAD_TYPE;

    if (program.present()) {
        const auto index = readInt(urids, program);
        if (!index || *index < 0 || *index >= kNumPrograms)
            return LV2_STATE_ERR_BAD_TYPE;
        current = *index;
    }

    if (values.present()) {
        // Fewer programs than the bank holds leave the rest as they start.
        const auto floats = readFloats(urids, values);
        if (!floats || floats->size() % kNumParams != 0 || floats->size() > kBankValueCount)
            return LV2_STATE_ERR_BAD_TYPE;
        for (size_t i = 0; i < floats->size(); ++i)
            restored[i / kNumParams].params[i % kNumParams] = (*floats)[i];
    }

    if (names.present() && !readNames(urids, names, restored.get()))
        return LV2_STATE_ERR_BAD_TYPE;

    float applied[kNumParams];
    if (controlsKey.present()) {
        const auto floats = readFloats(urids, controlsKey);
        if (!floats || floats->size() != kNumParams)
            return LV2_STATE_ERR_BAD_TYPE;
        std::copy(floats->begin(), floats->end(), applied);
    } else {
        // A host that then sets the controls to the program's values changes nothing.
        for (int i = 0; i < kNumParams; ++i)
            applied[i] = restored[current].params[i];
    }

    snapshot.beginChange();
    for (int p = 0; p < kNumPrograms; ++p)
        BankSnapshot::copyProgram(restored[p], bank[p]);
    snapshot.endChange();
    for (int i = 0; i < kNumParams; ++i)
        relaxedStore(appliedControls[i], applied[i]);
    plugin->setProgram(current);
    currentChanged = true;
    std::fill(std::begin(nameChanged), std::end(nameChanged), true);
    namesPending = true;
    return LV2_STATE_SUCCESS;
}

}  // namespace tolvaren::lv2
