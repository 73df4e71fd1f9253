/*
 * Stands between the plugin's window and the LV2 host on the user interface side. It keeps its own
 * copy of the bank, fed by control port events and by notification objects from the instance, and
 * answers the window's reads from that copy. Edits leave in two ways: parameter values as float
 * writes to their control ports, and program select, rename and store as atom objects forged into
 * one reused buffer and written to the control port. A current notification also switches the
 * shown program and pushes its values to the view, while a name notification only updates the
 * copy.
 */
#include "lv2/Lv2Controller.h"

#include <cstring>

#include <lv2/atom/util.h>

#include "engine/Parameters.h"
#include "engine/PluginEditor.h"
#include "engine/ProgramName.h"
#include "lv2/Ports.h"
#include "lv2/ProgramNames.h"

namespace tolvaren::lv2 {

namespace {

bool isProgramIndex(int index) { return index >= 0 && index < kNumPrograms; }

// The largest message the window sends, a Store, with room to spare.
constexpr size_t kMessageBytes = 512;

}  // namespace

Lv2Controller::Lv2Controller(LV2UI_Write_Function write, LV2UI_Controller host,
                             LV2_URID_Map& map, const LV2UI_Touch* touch)
    : write(write),
      host(host),
      touch(touch),
      urids(map),
      eventTransfer(map.map(map.handle, LV2_ATOM__eventTransfer)),
      message(kMessageBytes / sizeof(uint64_t))
{
    lv2_atom_forge_init(&forge, &map);
}

void Lv2Controller::portEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    // Format 0 is a plain float control value.
    if (format == 0 && size == sizeof(float)) {
        float value;
        std::memcpy(&value, buffer, sizeof value);
        if (port >= kFirstParameterPort && port < kFirstParameterPort + kNumParams) {
            const int index = static_cast<int>(port - kFirstParameterPort);
            // A control value belongs to the program now shown, so it updates that program's copy.
            bank[program].params[index] = value;
            if (view)
                view->setParameter(index, value);
        } else if (port == kVoicesPort) {
            voices = static_cast<int>(value);
        }
        return;
    }
    if (port != kNotifyPort || format != eventTransfer || size < sizeof(LV2_Atom))
        return;
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    // The object's stated size must fit in what the host delivered, so lv2_atom_object_get never
    // reads past the buffer.
    if (atom->type == urids.atomObject && atom->size >= sizeof(LV2_Atom_Object_Body) &&
        atom->size <= size - sizeof(LV2_Atom))
        receive(*static_cast<const LV2_Atom_Object*>(buffer));
}

void Lv2Controller::receive(const LV2_Atom_Object& notification)
{
    const LV2_Atom* index = nullptr;
    const LV2_Atom* name = nullptr;
    const LV2_Atom* values = nullptr;
    const LV2_Atom* count = nullptr;
    lv2_atom_object_get(&notification, urids.program, &index, urids.programName, &name,
                        urids.values, &values, urids.count, &count, 0);
    const LV2_URID type = notification.body.otype;
    if (type == urids.voices) {
        if (count && count->type == urids.atomInt && count->size >= sizeof(int32_t))
            voices = reinterpret_cast<const LV2_Atom_Int*>(count)->body;
        return;
    }
    // Current and name notifications share one layout: program index, name and values.
    if (type != urids.current && type != urids.name)
        return;
    if (!index || index->type != urids.atomInt || index->size < sizeof(int32_t))
        return;
    const int changed = reinterpret_cast<const LV2_Atom_Int*>(index)->body;
    if (!isProgramIndex(changed))
        return;
    Program& stored = bank[changed];
    if (name && name->type == urids.atomString)
        copyProgramName(stored.name, reinterpret_cast<const char*>(name + 1), name->size);
    if (values && values->type == urids.atomVector &&
        values->size >= sizeof(LV2_Atom_Vector_Body)) {
        const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(values);
        const uint32_t length = (values->size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float);
        // Only the first kNumParams floats are copied; a shorter vector leaves the stored values
        // unchanged.
        if (vector->body.child_type == urids.atomFloat &&
            vector->body.child_size == sizeof(float) && length >= kNumParams)
            std::memcpy(stored.params, &vector->body + 1, sizeof stored.params);
    }
    // Only a current notification changes which program is shown.
    if (type == urids.current) {
        program = changed;
        showProgram();
    }
}

// Index -1 leaves out the program key, and no program leaves out the name.
void Lv2Controller::requestBank() { send(urids.request, -1, nullptr); }

float Lv2Controller::getParameter(int index)
{
    return isParameterIndex(index) ? bank[program].params[index] : 0.0f;
}

void Lv2Controller::beginEdit(int index)
{
    // touch is an optional host feature; without it, edits go out unbracketed.
    if (touch && isParameterIndex(index))
        touch->touch(touch->handle, kFirstParameterPort + static_cast<uint32_t>(index), true);
}

void Lv2Controller::setParameter(int index, float value)
{
    if (!isParameterIndex(index))
        return;
    bank[program].params[index] = value;
    // The instance sees the new port value differ from its last applied one and applies it.
    write(host, kFirstParameterPort + static_cast<uint32_t>(index), sizeof value, 0, &value);
    if (view)
        view->setParameter(index, value);
}

void Lv2Controller::endEdit(int index)
{
    if (touch && isParameterIndex(index))
        touch->touch(touch->handle, kFirstParameterPort + static_cast<uint32_t>(index), false);
}

void Lv2Controller::setProgram(int index)
{
    // Wraps in both directions: in a bank of N programs, -1 becomes N-1 and N becomes 0.
    program = (index % kNumPrograms + kNumPrograms) % kNumPrograms;
    send(urids.select, program, nullptr);
    // The view is updated at once, without waiting for the instance's notification.
    showProgram();
}

void Lv2Controller::getProgramName(int index, char* name)
{
    if (isProgramIndex(index))
        std::memcpy(name, bank[index].name, sizeof bank[index].name);
    else
        name[0] = 0;
}

void Lv2Controller::setProgramName(int index, const char* name)
{
    if (!isProgramIndex(index))
        return;
    // The cleaned name is kept locally and then sent, so the instance stores the same text the
    // window shows.
    cleanProgramName(name, bank[index].name);
    send(urids.rename, index, &bank[index]);
}

void Lv2Controller::getBank(Program* programs) { std::copy(bank, bank + kNumPrograms, programs); }

void Lv2Controller::loadProgram(int index, const Program& loaded)
{
    if (!isProgramIndex(index))
        return;
    std::copy(loaded.params, loaded.params + kNumParams, bank[index].params);
    cleanProgramName(loaded.name, bank[index].name);
    // The store message goes out before setProgram's select.
    send(urids.store, index, &bank[index]);
    setProgram(index);
}

void Lv2Controller::loadBank(const Program* programs)
{
    for (int i = 0; i < kNumPrograms; ++i) {
        std::copy(programs[i].params, programs[i].params + kNumParams, bank[i].params);
        cleanProgramName(programs[i].name, bank[i].name);
        // One store message per program, so a full bank sends kNumPrograms messages before
        // selecting program 0.
        send(urids.store, i, &bank[i]);
    }
    setProgram(0);
}

void Lv2Controller::showProgram()
{
    if (!view)
        return;
    for (int i = 0; i < kNumParams; ++i)
        view->setParameter(i, bank[program].params[i]);
}

void Lv2Controller::send(LV2_URID type, int index, const Program* stored)
{
    // Every message is forged from the start of the same buffer, overwriting the one before it.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(message.data()),
                              message.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_object(&forge, &object, 0, type);
    if (index >= 0) {
        lv2_atom_forge_key(&forge, urids.program);
        lv2_atom_forge_int(&forge, index);
    }
    if (stored) {
        lv2_atom_forge_key(&forge, urids.programName);
        lv2_atom_forge_string(&forge, stored->name,
                              static_cast<uint32_t>(std::strlen(stored->name)));
    }
    // Values travel only with a store; a rename carries the name alone.
    if (stored && type == urids.store) {
        lv2_atom_forge_key(&forge, urids.values);
        lv2_atom_forge_vector(&forge, sizeof(float), urids.atomFloat, kNumParams, stored->params);
    }
    lv2_atom_forge_pop(&forge, &object);
    const auto* atom = reinterpret_cast<const LV2_Atom*>(message.data());
    // lv2_atom_total_size counts the atom header along with the body.
    write(host, kControlPort, lv2_atom_total_size(atom), eventTransfer, atom);
}

}  // namespace tolvaren::lv2
