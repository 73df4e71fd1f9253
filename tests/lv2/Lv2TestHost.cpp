/*
 * Drives the plug-in through lilv the way an LV2 host does. One process-wide UriMap hands out
 * URIDs to both the test and the plug-in, and one shared World finds the bundle once. Each
 * Lv2TestHost instantiates the plug-in, starts its controls at the declared defaults and connects
 * its atom ports to its own buffers. Messages queued by select, rename, store, request and send go
 * out at frame 0 of the next run, ahead of that block's MIDI. What the plug-in writes to the
 * notify port is parsed into Notifications that takeNotifications hands over. save, restore and
 * applyPreset go through lilv state, with portValue and setPortValue reading and writing the
 * controls array.
 */
#include "Lv2TestHost.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <lilv/lilv.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include "lv2/Messages.h"
#include "lv2/Ports.h"

namespace lv2test {

namespace {

// The capacity in bytes of each atom port buffer, and of the forge while it writes the input
// sequence.
constexpr size_t kAtomBufferBytes = 65536;

// C callbacks for the URID map and unmap features. The handle is the UriMap that was stored as the
// feature's data.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<UriMap*>(handle)->map(uri);
}

const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    return static_cast<UriMap*>(handle)->unmap(urid);
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte and other messages two. So
// 0xC5 gives 2 bytes and 0x90 gives 3.
int messageSize(uint8_t status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

}  // namespace

// The feature structs hold this pointer, so the map must stay at one address. shared() gives one
// static instance for that reason.
UriMap::UriMap() : mapData{this, mapUri}, unmapData{this, unmapUri} {}

UriMap& UriMap::shared()
{
    static UriMap map;
    return map;
}

// A linear search compares string contents. URIDs are index + 1, so 0 is never handed out: the
// first URI gets 1, a second distinct URI gets 2, and asking for the first again gives 1.
LV2_URID UriMap::map(const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

const char* UriMap::unmap(LV2_URID urid) const
{
    // An id of 0, or one never handed out, gives null.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

World& World::shared()
{
    // Built on the first call only. lilv_world_load_all reads the bundles the loader finds, and
    // the throw leaves the static unset, so a later call tries again.
    static World shared = [] {
        World made;
        made.world = lilv_world_new();
        lilv_world_load_all(made.world);
        LilvNode* uri = lilv_new_uri(made.world, TOLVAREN_LV2_URI);
        made.plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(made.world), uri);
        lilv_node_free(uri);
        if (!made.plugin)
            throw std::runtime_error("the bundle is not on LV2_PATH");
        return made;
    }();
    return shared;
}

Lv2TestHost::Lv2TestHost(double sampleRate)
    : inputBuffer(kAtomBufferBytes / 8), notifyBuffer(kAtomBufferBytes / 8)
{
    UriMap& uris = UriMap::shared();
    LV2_Feature map = {LV2_URID__map, uris.mapFeature()};
    LV2_Feature unmap = {LV2_URID__unmap, uris.unmapFeature()};
    // LV2 feature arrays end with a null entry.
    const LV2_Feature* features[] = {&map, &unmap, nullptr};
    const LilvPlugin* plugin = World::shared().plugin;
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (!instance)
        throw std::runtime_error("the plug-in did not instantiate");
    // The forge maps its atom types through the same map the plug-in was given, so the type ids
    // agree on both sides.
    lv2_atom_forge_init(&forge, uris.mapFeature());
    midiEvent = uris.map(LV2_MIDI__MidiEvent);
    atomObject = uris.map(LV2_ATOM__Object);
    atomChunk = uris.map(LV2_ATOM__Chunk);

    // The controls start at the defaults the bundle declares, as a host sets them.
    for (int i = 0; i < tolvaren::kNumParams; ++i) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        LilvNode* value = nullptr;
        lilv_port_get_range(plugin, port, &value, nullptr, nullptr);
        controls[i] = value ? lilv_node_as_float(value) : 0.0f;
        lilv_node_free(value);
        lilv_instance_connect_port(instance, i, &controls[i]);
    }
    lilv_instance_connect_port(instance, tolvaren::lv2::kControlPort, inputBuffer.data());
    lilv_instance_connect_port(instance, tolvaren::lv2::kVoicesPort, &voicesOutput);
    lilv_instance_connect_port(instance, tolvaren::lv2::kNotifyPort, notifyBuffer.data());
    // Activated only after every port is connected; the audio outputs are connected in each run.
    lilv_instance_activate(instance);
}

Lv2TestHost::~Lv2TestHost()
{
    // Deactivation comes before freeing, mirroring the activation in the constructor.
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void Lv2TestHost::run(int frames, const std::vector<TimedMidi>& midi, float* left, float* right)
{
    // The forge is reset onto the input port's buffer each run, so the sequence starts at offset 0
    // with the full capacity.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(inputBuffer.data()),
                              kAtomBufferBytes);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    // Queued messages go first, all at frame 0, before any MIDI in the block. They are stored
    // padded, so the step uses the padded size.
    for (size_t at = 0; at < messages.size();) {
        const auto* atom = reinterpret_cast<const LV2_Atom*>(messages.data() + at);
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_write(&forge, atom, lv2_atom_total_size(atom));
        at += lv2_atom_pad_size(lv2_atom_total_size(atom));
    }
    // Each queued message is delivered in exactly one run.
    messages.clear();
    for (const TimedMidi& event : midi) {
        const int size = messageSize(event.bytes[0]);
        lv2_atom_forge_frame_time(&forge, event.frame);
        // Each MIDI event is written as an atom header of MIDI type, followed by the status and
        // data bytes.
        lv2_atom_forge_atom(&forge, size, midiEvent);
        lv2_atom_forge_write(&forge, event.bytes, size);
    }
    lv2_atom_forge_pop(&forge, &sequence);

    auto* notify = reinterpret_cast<LV2_Atom_Sequence*>(notifyBuffer.data());
    // Before each run the output sequence is given the capacity the plug-in may write into, as a
    // Chunk. The plug-in then replaces it with its notifications.
    notify->atom.size = kAtomBufferBytes - sizeof(LV2_Atom);
    notify->atom.type = atomChunk;
    // The audio outputs are reconnected every run because each call may pass different buffers.
    lilv_instance_connect_port(instance, tolvaren::lv2::kLeftPort, left);
    lilv_instance_connect_port(instance, tolvaren::lv2::kRightPort, right);
    lilv_instance_run(instance, frames);
    readNotifications();
}

void Lv2TestHost::beginMessage(const char* type, LV2_Atom_Forge_Frame& object)
{
    // Reserves 4096 bytes at the end of the queue and points the forge there. Each beginMessage
    // needs its endMessage before the next message starts or run is called.
    messageStart = messages.size();
    messages.resize(messageStart + 4096);
    lv2_atom_forge_set_buffer(&forge, messages.data() + messageStart, 4096);
    lv2_atom_forge_object(&forge, &object, 0, UriMap::shared().map(type));
}

void Lv2TestHost::endMessage(LV2_Atom_Forge_Frame& object)
{
    lv2_atom_forge_pop(&forge, &object);
    // Trims the reserve to the padded size the forge wrote, so the next message starts aligned.
    messages.resize(messageStart + lv2_atom_pad_size(forge.offset));
}

void Lv2TestHost::select(int program)
{
    UriMap& uris = UriMap::shared();
    LV2_Atom_Forge_Frame object;
    beginMessage(TOLVAREN_LV2__Select, object);
    lv2_atom_forge_key(&forge, uris.map(TOLVAREN_LV2__program));
    lv2_atom_forge_int(&forge, program);
    endMessage(object);
}

void Lv2TestHost::rename(int program, const std::string& name)
{
    UriMap& uris = UriMap::shared();
    LV2_Atom_Forge_Frame object;
    beginMessage(TOLVAREN_LV2__Rename, object);
    lv2_atom_forge_key(&forge, uris.map(TOLVAREN_LV2__program));
    lv2_atom_forge_int(&forge, program);
    lv2_atom_forge_key(&forge, uris.map(TOLVAREN_LV2__name));
    lv2_atom_forge_string(&forge, name.c_str(), static_cast<uint32_t>(name.size()));
    endMessage(object);
}

void Lv2TestHost::store(int program, const std::string& name, const float* values)
{
    UriMap& uris = UriMap::shared();
    LV2_Atom_Forge_Frame object;
    beginMessage(TOLVAREN_LV2__Store, object);
    lv2_atom_forge_key(&forge, uris.map(TOLVAREN_LV2__program));
    lv2_atom_forge_int(&forge, program);
    lv2_atom_forge_key(&forge, uris.map(TOLVAREN_LV2__name));
    lv2_atom_forge_string(&forge, name.c_str(), static_cast<uint32_t>(name.size()));
    lv2_atom_forge_key(&forge, uris.map(TOLVAREN_LV2__values));
    // The values travel as a vector of kNumParams floats.
    lv2_atom_forge_vector(&forge, sizeof(float), uris.map(LV2_ATOM__Float), tolvaren::kNumParams,
                          values);
    endMessage(object);
}

// A request is an object of its type with no properties.
void Lv2TestHost::request()
{
    LV2_Atom_Forge_Frame object;
    beginMessage(TOLVAREN_LV2__Request, object);
    endMessage(object);
}

// Appends a ready-made atom to the queue. The padding bytes added by resize are zeroed.
void Lv2TestHost::send(const LV2_Atom& message)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&message);
    const size_t at = messages.size();
    messages.resize(at + lv2_atom_pad_size(lv2_atom_total_size(&message)));
    std::memcpy(messages.data() + at, bytes, lv2_atom_total_size(&message));
}

void Lv2TestHost::readNotifications()
{
    UriMap& uris = UriMap::shared();
    const auto* notify = reinterpret_cast<const LV2_Atom_Sequence*>(notifyBuffer.data());
    // Events that are not objects are skipped. The rest are copied whole and their known
    // properties unpacked.
    LV2_ATOM_SEQUENCE_FOREACH (notify, event) {
        if (event->body.type != atomObject)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        Notification note;
        note.type = uris.unmap(object->body.otype);
        const uint32_t size = lv2_atom_total_size(&event->body);
        // Rounds up to whole 8-byte words: a 20-byte atom takes 3.
        note.atom.resize((size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
        std::memcpy(note.atom.data(), &event->body, size);
        LV2_ATOM_OBJECT_FOREACH (object, property) {
            const char* key = uris.unmap(property->key);
            if (std::strcmp(key, TOLVAREN_LV2__program) == 0)
                note.program = reinterpret_cast<const LV2_Atom_Int*>(&property->value)->body;
            else if (std::strcmp(key, TOLVAREN_LV2__count) == 0)
                note.count = reinterpret_cast<const LV2_Atom_Int*>(&property->value)->body;
            else if (std::strcmp(key, TOLVAREN_LV2__name) == 0)
                note.name = reinterpret_cast<const char*>(&property->value + 1);
            else if (std::strcmp(key, TOLVAREN_LV2__values) == 0) {
                const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(&property->value);
                const auto* first = reinterpret_cast<const float*>(&vector->body + 1);
                // The atom size counts the child size and type header before the floats. So 13
                // floats make a size of 8 + 52 = 60, and the count is (60 - 8) / 4 = 13.
                const size_t count =
                    (vector->atom.size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float);
                note.values.assign(first, first + count);
            }
        }
        received.push_back(note);
    }
}

std::vector<Notification> Lv2TestHost::takeNotifications()
{
    std::vector<Notification> taken;
    // Swapping hands over everything received and leaves the list empty for the next runs.
    taken.swap(received);
    return taken;
}

// lilv calls this for each port while saving. Only control ports answer, with a pointer into
// controls that lives as long as the host. Other ports, and unknown symbols, give null.
const void* Lv2TestHost::portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type)
{
    auto* host = static_cast<Lv2TestHost*>(self);
    const LilvPlugin* plugin = World::shared().plugin;
    LilvNode* name = lilv_new_string(World::shared().world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, name);
    lilv_node_free(name);
    // An unknown symbol becomes UINT32_MAX, so the range check below rejects it as well.
    const uint32_t index = port ? lilv_port_get_index(plugin, port) : UINT32_MAX;
    if (index >= static_cast<uint32_t>(tolvaren::kNumParams))
        return nullptr;
    *size = sizeof(float);
    *type = UriMap::shared().map(LV2_ATOM__Float);
    return &host->controls[index];
}

void Lv2TestHost::setPortValue(const char* symbol, void* self, const void* value, uint32_t size,
                               uint32_t type)
{
    auto* host = static_cast<Lv2TestHost*>(self);
    const LilvPlugin* plugin = World::shared().plugin;
    LilvNode* name = lilv_new_string(World::shared().world, symbol);
    const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, name);
    lilv_node_free(name);
    const uint32_t index = port ? lilv_port_get_index(plugin, port) : UINT32_MAX;
    // Only a single float for a control port is taken; anything else is ignored.
    if (index < static_cast<uint32_t>(tolvaren::kNumParams) && size == sizeof(float) &&
        type == UriMap::shared().map(LV2_ATOM__Float))
        std::memcpy(&host->controls[index], value, sizeof(float));
}

LilvState* Lv2TestHost::save() const
{
    UriMap& uris = UriMap::shared();
    // Captures the plug-in's state, with the port values read through portValue. The caller frees
    // the returned state.
    return lilv_state_new_from_instance(World::shared().plugin, instance, uris.mapFeature(),
                                        nullptr, nullptr, nullptr, nullptr, portValue,
                                        const_cast<Lv2TestHost*>(this), 0, nullptr);
}

void Lv2TestHost::restore(const LilvState* state)
{
    // Restores the plug-in's own state, and writes port values into controls through setPortValue.
    lilv_state_restore(state, instance, setPortValue, this, 0, nullptr);
}

void Lv2TestHost::applyPreset(const char* uri)
{
    LilvNode* node = lilv_new_uri(World::shared().world, uri);
    // The preset's resource is loaded into the world first, so its state can be found there. A
    // preset that cannot be found throws.
    lilv_world_load_resource(World::shared().world, node);
    LilvState* state =
        lilv_state_new_from_world(World::shared().world, UriMap::shared().mapFeature(), node);
    lilv_node_free(node);
    if (!state)
        throw std::runtime_error(std::string("no preset ") + uri);
    restore(state);
    // Freed after restoring, since the host does not keep the preset state.
    lilv_state_free(state);
}

}  // namespace lv2test
