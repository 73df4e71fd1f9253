/*
 * Runs the engine under LV2. Each run call applies the controls the host moved, then reads the
 * input sequence, turning channel MIDI into engine event records and rendering the block in parts
 * wherever the event list fills. It then writes notifications to the notify port. Messages from
 * the window select, rename or store programs, and every bank change happens between the
 * snapshot's change counts so a save on another thread copies a consistent bank. What the window
 * must hear of (current program, changed names, voice count) is kept as flags across blocks, each
 * cleared only once its atom fits in the notify buffer.
 */
#include "lv2/Instance.h"

#include <algorithm>
#include <cstring>

#include <lv2/atom/util.h>

#include "engine/waveform/Waveform.h"
#include "lv2/ProgramNames.h"

namespace tolvaren::lv2 {

namespace {

// The engine's own requests to its host: it is told the interface version and nothing else.
VstIntPtr answerEngine(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // The engine's version query gets a fixed number; every other opcode answers 0.
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Room a notification takes at most on the notify sequence, event header included.
constexpr uint32_t kCurrentRoom = 384;
constexpr uint32_t kNameRoom = 384;
constexpr uint32_t kVoicesRoom = 96;

// Compares bit patterns rather than values, so a NaN control equals itself and is not reapplied at
// every block, while a move between -0 and +0 counts as a change.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

Instance* Instance::create(double sampleRate, const LV2_Feature* const* features)
{
    const LV2_URID_Map* map = nullptr;
    // features is a null-terminated array and may itself be null; if the map appears twice, the
    // last one wins.
    for (int i = 0; features && features[i]; ++i)
        if (std::strcmp(features[i]->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*>(features[i]->data);
    if (!map)
        return nullptr;
    return new Instance(sampleRate, *map);
}

Instance::Instance(double sampleRate, const LV2_URID_Map& map)
    : urids(map), plugin(new Plugin(answerEngine, waveform)), bank(plugin->getPrograms())
{
    // The forge's init function takes a non-const map pointer, hence the cast; it maps the atom
    // type URIs that the forge needs.
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(&map));
    plugin->open();
    plugin->setSampleRate(static_cast<float>(sampleRate));
    // The controls start where the turtle's defaults put them: on the first program.
    for (int i = 0; i < kNumParams; ++i)
        appliedControls[i] = bank[0].params[i];
    // Each list slot is pointed at its fixed MIDI record once, so adding an event later only fills
    // the record and counts it.
    eventList.reserved = 0;
    for (int i = 0; i < kEventCapacity; ++i)
        eventList.events[i] = reinterpret_cast<VstEvent*>(&midiEvents[i]);
}

Instance::~Instance() { plugin->close(); }

void Instance::connect(uint32_t port, void* data)
{
    // Parameter ports map by offset onto controls; a parameter port the host never connects stays
    // null and applyControls skips it.
    if (port < kFirstParameterPort + kNumParams) {
        controls[port - kFirstParameterPort] = static_cast<const float*>(data);
        return;
    }
    switch (port) {
    case kControlPort:
        input = static_cast<const LV2_Atom_Sequence*>(data);
        break;
    case kLeftPort:
        left = static_cast<float*>(data);
        break;
    case kRightPort:
        right = static_cast<float*>(data);
        break;
    case kVoicesPort:
        voicesOutput = static_cast<float*>(data);
        break;
    case kNotifyPort:
        notify = static_cast<LV2_Atom_Sequence*>(data);
        break;
    default:
        break;
    }
}

void Instance::activate() { plugin->resume(); }

void Instance::deactivate() { plugin->suspend(); }

void Instance::run(uint32_t frames)
{
    beginNotifications();
    // Controls go in before the input, so a select or store among this block's messages lands
    // after this block's control moves and wins over them.
    applyControls();
    readInput(frames);
    // Read after rendering, so the port reports the voice count at the end of the block.
    if (voicesOutput)
        *voicesOutput = static_cast<float>(plugin->getActiveVoices());
    endNotifications();
}

void Instance::applyControls()
{
    for (int i = 0; i < kNumParams; ++i) {
        if (!controls[i])
            continue;
        const float value = *controls[i];
        // The host's port holds its value at every block; comparing with the last applied value is
        // what turns it into a change.
        if (sameBits(value, appliedControls[i]))
            continue;
        // A relaxed store, because save reads appliedControls from the host's thread.
        relaxedStore(appliedControls[i], value);
        plugin->setParameter(i, value);
    }
}

void Instance::readInput(uint32_t frames)
{
    // start counts the frames of this block already rendered; addMidi advances it when a full list
    // forces an early render.
    eventList.numEvents = 0;
    uint32_t start = 0;
    if (input) {
        // The whole message loop counts as one change of the bank, since rename and store write
        // into it; a concurrent save copy retries until endChange.
        snapshot.beginChange();
        LV2_ATOM_SEQUENCE_FOREACH (input, event) {
            if (event->body.type == urids.midiEvent)
                addMidi(reinterpret_cast<const uint8_t*>(&event->body + 1), event->body.size,
                        event->time.frames, start);
            else if (event->body.type == urids.atomObject &&
                     event->body.size >= sizeof(LV2_Atom_Object_Body))
                receive(*reinterpret_cast<const LV2_Atom_Object*>(&event->body));
        }
        snapshot.endChange();
    }
    // Renders from wherever the partial renders stopped to the end of the block, with the events
    // still queued; with no input connected, the whole block renders without events.
    renderUpTo(start, frames);
}

void Instance::addMidi(const uint8_t* bytes, uint32_t size, int64_t frame, uint32_t& start)
{
    // Channel messages only; system messages mean nothing to the instrument.
    if (size == 0 || size > 3 || bytes[0] < 0x80 || bytes[0] >= 0xF0)
        return;
    // With 256 events queued and a new one at frame 100 while start is 40, frames 40 to 99 render
    // with the queued events, start becomes 100, and the new event goes in with delta 0.
    if (eventList.numEvents == kEventCapacity) {
        // A full list plays up to this event; a crowd at one frame loses its tail, as the
        // engine's own list of notes would.
        if (frame <= static_cast<int64_t>(start))
            return;
        renderUpTo(start, static_cast<uint32_t>(std::min<int64_t>(frame, UINT32_MAX)));
    }
    VstMidiEvent& midi = midiEvents[eventList.numEvents++];
    std::memset(&midi, 0, sizeof midi);
    midi.type = kVstMidiType;
    midi.byteSize = sizeof midi;
    // The delta is counted from the part about to render, not from the block's start; a time
    // before start becomes 0.
    midi.deltaFrames = static_cast<VstInt32>(std::clamp<int64_t>(frame - start, 0, INT32_MAX));
    std::memcpy(midi.midiData, bytes, size);
    // A program change within the bank, on any channel, flags the current program so the window
    // follows it.
    if ((bytes[0] & 0xF0) == 0xC0 && size > 1 && bytes[1] < kNumPrograms)
        currentChanged = true;
}

void Instance::renderUpTo(uint32_t& start, uint32_t end)
{
    // Events reach the engine before the frames they fall in are rendered; the list then empties
    // for the next part.
    if (eventList.numEvents)
        plugin->processEvents(reinterpret_cast<VstEvents*>(&eventList));
    eventList.numEvents = 0;
    const uint32_t frames = end > start ? end - start : 0;
    // Outputs are offset to the part's first frame; an unconnected side passes null.
    float* outputs[2] = {left ? left + start : nullptr, right ? right + start : nullptr};
    plugin->processReplacing(nullptr, outputs, static_cast<VstInt32>(frames));
    start += frames;
}

void Instance::receive(const LV2_Atom_Object& message)
{
    const LV2_Atom* program = nullptr;
    const LV2_Atom* name = nullptr;
    const LV2_Atom* values = nullptr;
    // Keys the message lacks stay null.
    lv2_atom_object_get(&message, urids.program, &program, urids.programName, &name,
                        urids.values, &values, 0);
    const LV2_URID type = message.body.otype;
    // A request flags the current program and every name, which then go out over as many blocks as
    // the notify buffer needs.
    if (type == urids.request) {
        currentChanged = true;
        std::fill(std::begin(nameChanged), std::end(nameChanged), true);
        namesPending = true;
        return;
    }
    if (!program || program->type != urids.atomInt || program->size < sizeof(int32_t))
        return;
    const int32_t index = reinterpret_cast<const LV2_Atom_Int*>(program)->body;
    if (index < 0 || index >= kNumPrograms)
        return;
    const bool hasName = name && name->type == urids.atomString;
    // The length passed on is the atom's size, which for an LV2 String counts the terminating
    // null.
    const char* nameText = hasName ? reinterpret_cast<const char*>(name + 1) : nullptr;
    if (type == urids.select) {
        plugin->setProgram(index);
        currentChanged = true;
    } else if (type == urids.rename && hasName) {
        storeProgram(index, nameText, name->size, nullptr);
    } else if (type == urids.store && hasName && values && values->type == urids.atomVector &&
               values->size >= sizeof(LV2_Atom_Vector_Body)) {
        const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(values);
        // The vector body is an 8-byte header followed by the floats: a 40-byte vector gives count
        // 8. Fewer floats than kNumParams drop the store, and extra ones are ignored.
        const uint32_t count = (values->size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float);
        if (vector->body.child_type == urids.atomFloat &&
            vector->body.child_size == sizeof(float) && count >= kNumParams)
            storeProgram(index, nameText, name->size,
                         reinterpret_cast<const float*>(&vector->body + 1));
    }
}

void Instance::storeProgram(int index, const char* name, uint32_t nameSize, const float* values)
{
    // Built in a local program and written back through copyProgram, so each field of the bank
    // changes as a relaxed atomic store while save may be copying it.
    Program changed;
    BankSnapshot::copyProgram(bank[index], changed);
    copyProgramName(changed.name, name, nameSize);
    if (values)
        std::copy(values, values + kNumParams, changed.params);
    BankSnapshot::copyProgram(changed, bank[index]);
    nameChanged[index] = true;
    namesPending = true;
    // Only a change to the program the engine is on affects the current-program notification.
    if (index == plugin->getProgram())
        currentChanged = true;
}

void Instance::beginNotifications()
{
    notifying = false;
    // On an output atom port, the host puts the buffer's capacity in the sequence's atom size; a
    // buffer too small for a sequence header gets no notifications this block.
    if (!notify || notify->atom.size < sizeof(LV2_Atom_Sequence))
        return;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(notify), notify->atom.size);
    notifying = lv2_atom_forge_sequence_head(&forge, &notifyFrame, 0) != 0;
}

void Instance::endNotifications()
{
    if (!notifying)
        return;
    const int voices = plugin->getActiveVoices();
    // announcedVoices changes only once the atom is written, so a count that did not fit is tried
    // again next block; its start at -1 makes the first block with room announce the count.
    if (voices != announcedVoices && forgeVoices(voices))
        announcedVoices = voices;
    if (currentChanged)
        currentChanged = !forgeCurrent();
    if (namesPending) {
        // namesPending is rebuilt from the flags left after this pass, so a name that did not fit
        // keeps it set for the next block. Names come last, after the voice count and the current
        // program.
        namesPending = false;
        for (int i = 0; i < kNumPrograms; ++i) {
            if (nameChanged[i])
                nameChanged[i] = !forgeName(i);
            namesPending = namesPending || nameChanged[i];
        }
    }
    // Closing the sequence frame sets its final size in the notify buffer.
    lv2_atom_forge_pop(&forge, &notifyFrame);
}

// forge.size is the notify buffer's capacity and forge.offset what is written so far. A false
// answer leaves the flag set for a later block instead of writing a cut-off atom.
bool Instance::hasRoom(uint32_t bytes) const { return forge.offset + bytes <= forge.size; }

bool Instance::forgeCurrent()
{
    if (!hasRoom(kCurrentRoom))
        return false;
    const int index = plugin->getProgram();
    const Program& shown = bank[index];
    LV2_Atom_Forge_Frame object;
    // Notifications are stamped at frame 0 of the block.
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, urids.current);
    lv2_atom_forge_key(&forge, urids.program);
    lv2_atom_forge_int(&forge, index);
    lv2_atom_forge_key(&forge, urids.programName);
    lv2_atom_forge_string(&forge, shown.name, static_cast<uint32_t>(std::strlen(shown.name)));
    lv2_atom_forge_key(&forge, urids.values);
    lv2_atom_forge_vector(&forge, sizeof(float), urids.atomFloat, kNumParams, shown.params);
    lv2_atom_forge_pop(&forge, &object);
    return true;
}

bool Instance::forgeName(int index)
{
    if (!hasRoom(kNameRoom))
        return false;
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, urids.name);
    lv2_atom_forge_key(&forge, urids.program);
    lv2_atom_forge_int(&forge, index);
    lv2_atom_forge_key(&forge, urids.programName);
    lv2_atom_forge_string(&forge, bank[index].name,
                          static_cast<uint32_t>(std::strlen(bank[index].name)));
    lv2_atom_forge_key(&forge, urids.values);
    lv2_atom_forge_vector(&forge, sizeof(float), urids.atomFloat, kNumParams, bank[index].params);
    lv2_atom_forge_pop(&forge, &object);
    return true;
}

bool Instance::forgeVoices(int count)
{
    if (!hasRoom(kVoicesRoom))
        return false;
    LV2_Atom_Forge_Frame object;
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, urids.voices);
    lv2_atom_forge_key(&forge, urids.count);
    lv2_atom_forge_int(&forge, count);
    lv2_atom_forge_pop(&forge, &object);
    return true;
}

}  // namespace tolvaren::lv2
