/*
 * Hosts the instrument's LV2 bundle through lilv. The constructor loads only the given bundle,
 * checks its port count, reads each parameter's name and declared default, and maps the URIs the
 * messages need. configure then makes the instance, connects every port to buffers owned here and
 * activates it. Each message exchange forges an atom sequence into the input buffer, runs a block
 * (of no frames for messages) and reads the notify buffer, where the instance reports program
 * names and the current program's values. play forges the block's MIDI the same way and
 * interleaves the two mono outputs into the caller's buffer.
 */
#include "Lv2Host.h"

#include <algorithm>
#include <cstring>

#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>

#include "lv2/Messages.h"
#include "lv2/Ports.h"

namespace render {

namespace {

namespace fs = std::filesystem;

// Room for the answer to a request (every program's name) and for a block's MIDI.
constexpr size_t kAtomBytes = 65536;

// Byte count of a channel message from its status byte: program change (0xC0) and channel pressure
// (0xD0) carry one data byte and every other kind two, so 0x90 gives 3 and 0xC5 gives 2.
int midiSize(uint8_t status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

// Takes ownership of the node: its text is copied out before the node is freed, and a null node
// gives an empty string.
std::string nodeText(LilvNode* node)
{
    std::string text = node ? lilv_node_as_string(node) : "";
    lilv_node_free(node);
    return text;
}

}  // namespace

// Both atom buffers are sized in uint64_t elements (kAtomBytes / 8), which keeps the atoms 64-bit
// aligned as LV2 requires. The URID map carries this host as its handle, so that mapUri can reach
// map.
Lv2Host::Lv2Host(const fs::path& bundle)
    : bundleName(bundle.string()), world(nullptr, lilv_world_free), uridMap{this, mapUri},
      input(kAtomBytes / sizeof(uint64_t)), notify(kAtomBytes / sizeof(uint64_t))
{
    // The error_code overloads make a missing or unreadable path yield false, and so the messages
    // below, instead of a filesystem exception.
    std::error_code error;
    if (!fs::is_directory(bundle, error))
        throw PluginError("cannot load the LV2 bundle " + bundleName + ": no such folder");
    if (!fs::is_regular_file(bundle / "manifest.ttl", error))
        throw PluginError(bundleName + " is not an LV2 bundle: it has no manifest.ttl");

    world.reset(lilv_world_new());
    // This bundle alone: a copy installed elsewhere under the same address must not stand in
    // for the one asked for.
    std::string folder = fs::absolute(bundle).lexically_normal().string();
    if (folder.back() != '/')
        folder += '/';
    LilvNode* bundleUri = lilv_new_file_uri(world.get(), nullptr, folder.c_str());
    lilv_world_load_bundle(world.get(), bundleUri);
    lilv_node_free(bundleUri);

    // Only the plug-in at the instrument's own URI is accepted. When it is absent, the message
    // lists what the bundle holds, for example " (it holds a, b)".
    const LilvPlugins* all = lilv_world_get_all_plugins(world.get());
    LilvNode* ours = lilv_new_uri(world.get(), TOLVAREN_LV2_URI);
    plugin = lilv_plugins_get_by_uri(all, ours);
    lilv_node_free(ours);
    if (!plugin) {
        std::string found;
        LILV_FOREACH (plugins, i, all)
            found += (found.empty() ? " (it holds " : ", ") +
                     std::string(lilv_node_as_uri(lilv_plugin_get_uri(lilv_plugins_get(all, i))));
        throw PluginError(bundleName + " holds no Tolvaren plug-in" +
                          (found.empty() ? std::string() : found + ")"));
    }
    // The messages and ports are this version's: a bundle of another layout is refused.
    if (lilv_plugin_get_num_ports(plugin) != tolvaren::lv2::kPortCount)
        throw PluginError(bundleName + " has " + std::to_string(lilv_plugin_get_num_ports(plugin)) +
                          " ports, not the " + std::to_string(tolvaren::lv2::kPortCount) +
                          " this renderer knows");
    // The controls start at the defaults the bundle declares, as a host sets them: the instance
    // takes any other value for a move of the control.
    for (int i = 0; i < tolvaren::kNumParams; ++i) {
        // Parameter i sits at port kFirstParameterPort + i, so parameter and port indices differ
        // by that fixed offset.
        const LilvPort* port =
            lilv_plugin_get_port_by_index(plugin, tolvaren::lv2::kFirstParameterPort + i);
        parameterNames[i] = nodeText(lilv_port_get_name(plugin, port));
        LilvNode* fallback = nullptr;
        // Only the default is asked for; a port that declares none starts at 0.
        lilv_port_get_range(plugin, port, &fallback, nullptr, nullptr);
        controls[i] = fallback ? lilv_node_as_float(fallback) : 0.0f;
        lilv_node_free(fallback);
    }

    // URIDs are handed out in the order they are first mapped. The instance's own map calls later
    // go through the same table, so both sides agree on these numbers.
    midiEvent = map(LV2_MIDI__MidiEvent);
    atomChunk = map(LV2_ATOM__Chunk);
    atomObject = map(LV2_ATOM__Object);
    atomInt = map(LV2_ATOM__Int);
    atomString = map(LV2_ATOM__String);
    atomVector = map(LV2_ATOM__Vector);
    atomFloat = map(LV2_ATOM__Float);
    selectMessage = map(TOLVAREN_LV2__Select);
    renameMessage = map(TOLVAREN_LV2__Rename);
    requestMessage = map(TOLVAREN_LV2__Request);
    currentMessage = map(TOLVAREN_LV2__Current);
    programKey = map(TOLVAREN_LV2__program);
    nameKey = map(TOLVAREN_LV2__name);
    valuesKey = map(TOLVAREN_LV2__values);
    // The forge takes its atom type URIDs from the map, so it is initialised only once uridMap can
    // answer.
    lv2_atom_forge_init(&forge, &uridMap);
}

// An instance that is still active is deactivated before it is freed.
Lv2Host::~Lv2Host()
{
    if (active)
        lilv_instance_deactivate(instance);
    if (instance)
        lilv_instance_free(instance);
}

// Static entry point for the LV2 map feature; the handle is the Lv2Host stored in uridMap by the
// constructor.
LV2_URID Lv2Host::mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2Host*>(handle)->map(uri);
}

// Linear search over every URI mapped so far. A URI's URID is its position plus one, so the first
// URI gets 1 and 0 is never handed out. Mapping the same URI twice gives the same URID.
LV2_URID Lv2Host::map(const char* uri)
{
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end())
        return static_cast<LV2_URID>(found - uris.begin() + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// First value of the predicate on the plug-in, as text, or "?" when the bundle states none.
std::string Lv2Host::pluginText(const char* predicate) const
{
    LilvNode* key = lilv_new_uri(world.get(), predicate);
    LilvNodes* found = lilv_plugin_get_value(plugin, key);
    lilv_node_free(key);
    std::string text = found ? lilv_node_as_string(lilv_nodes_get_first(found)) : "?";
    lilv_nodes_free(found);
    return text;
}

// The version is built from lv2:minorVersion and lv2:microVersion. The parameter and program
// counts come from the engine's constants, not from the bundle.
std::string Lv2Host::identity() const
{
    std::string text = nodeText(lilv_plugin_get_name(plugin));
    const std::string author = nodeText(lilv_plugin_get_author_name(plugin));
    if (!author.empty())
        text += " by " + author;
    return text + ", version " + pluginText(LV2_CORE__minorVersion) + "." +
           pluginText(LV2_CORE__microVersion) + ", " + std::to_string(tolvaren::kNumParams) +
           " parameters, " + std::to_string(tolvaren::kNumPrograms) + " programs";
}

// Configuring again replaces the instance: the old one is deactivated and freed, and a new one is
// made at the new rate, so every port below is connected again.
void Lv2Host::configure(float sampleRate, int blockSize)
{
    rate = sampleRate;
    block = blockSize;
    if (instance) {
        suspend();
        lilv_instance_free(instance);
    }
    // URID mapping is the only feature offered; the feature list ends with a null entry as LV2
    // requires.
    LV2_Feature mapFeature = {LV2_URID__map, &uridMap};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (!instance)
        throw PluginError(bundleName + ": the plug-in's library could not be loaded or refused "
                                       "to start");
    // Each output buffer holds one block, so play must never ask for more frames than blockSize.
    left.assign(static_cast<size_t>(blockSize), 0.0f);
    right.assign(static_cast<size_t>(blockSize), 0.0f);
    using namespace tolvaren::lv2;
    for (int i = 0; i < tolvaren::kNumParams; ++i)
        lilv_instance_connect_port(instance, kFirstParameterPort + i, &controls[i]);
    lilv_instance_connect_port(instance, kControlPort, input.data());
    lilv_instance_connect_port(instance, kLeftPort, left.data());
    lilv_instance_connect_port(instance, kRightPort, right.data());
    lilv_instance_connect_port(instance, kVoicesPort, &voices);
    lilv_instance_connect_port(instance, kNotifyPort, notify.data());
    // All ports are connected before activation, so the first run already finds every buffer in
    // place.
    lilv_instance_activate(instance);
    active = true;

    // The first program's values are the ports' defaults; the answer to the request names
    // every program and brings the ports to the current one's values.
    LV2_Atom_Forge_Frame object;
    // The request is an object with no properties; its answer is read by exchange.
    beginInput();
    beginMessage(requestMessage, object);
    lv2_atom_forge_pop(&forge, &object);
    exchange();
}

void Lv2Host::resume()
{
    // An instance that is already active is first deactivated, so that activation always starts it
    // afresh.
    suspend();
    lilv_instance_activate(instance);
    active = true;
}

void Lv2Host::suspend()
{
    if (active)
        lilv_instance_deactivate(instance);
    active = false;
}

std::string Lv2Host::parameterName(int index) const
{
    return index >= 0 && index < tolvaren::kNumParams ? parameterNames[index] : std::string();
}

float Lv2Host::parameter(int index) const
{
    return index >= 0 && index < tolvaren::kNumParams ? currentValues[index] : 0.0f;
}

// No message is forged here. An empty sequence is run with the changed control value, and
// currentValues is updated first, so parameter() reports the new value at once.
void Lv2Host::setParameter(int index, float value)
{
    if (index < 0 || index >= tolvaren::kNumParams)
        return;
    // The instance applies a control when its value changes, into the current program.
    controls[index] = value;
    currentValues[index] = value;
    beginInput();
    exchange();
}

// The index is sent unchecked. current and currentValues change only when the instance answers
// with a Current notification.
void Lv2Host::selectProgram(int index)
{
    LV2_Atom_Forge_Frame object;
    beginInput();
    beginMessage(selectMessage, object);
    lv2_atom_forge_key(&forge, programKey);
    lv2_atom_forge_int(&forge, index);
    lv2_atom_forge_pop(&forge, &object);
    exchange();
}

void Lv2Host::renameCurrentProgram(const std::string& name)
{
    LV2_Atom_Forge_Frame object;
    beginInput();
    beginMessage(renameMessage, object);
    lv2_atom_forge_key(&forge, programKey);
    // The program key carries current, which readNotifications last set from the instance's
    // answer.
    lv2_atom_forge_int(&forge, current);
    lv2_atom_forge_key(&forge, nameKey);
    lv2_atom_forge_string(&forge, name.c_str(), static_cast<uint32_t>(name.size()));
    lv2_atom_forge_pop(&forge, &object);
    exchange();
}

std::string Lv2Host::programName(int index) const
{
    return index >= 0 && index < tolvaren::kNumPrograms ? names[index] : std::string();
}

void Lv2Host::prepareBlocks(bool doublePrecision)
{
    if (doublePrecision)
        throw PluginError("--double: " + bundleName +
                          " is an LV2 plug-in, whose audio ports carry 32-bit floats; render "
                          "without --double, or through the VST 2.4 library for double precision");
}

// Each event becomes a midi:MidiEvent atom at its frame within the block, holding only its real
// bytes (two or three) rather than all three of MidiEvent.
void Lv2Host::play(const MidiEvent* events, const int* offsets, int count, int frames,
                   float* output)
{
    beginInput();
    for (int i = 0; i < count; ++i) {
        const int size = midiSize(events[i].bytes[0]);
        lv2_atom_forge_frame_time(&forge, offsets[i]);
        lv2_atom_forge_atom(&forge, static_cast<uint32_t>(size), midiEvent);
        lv2_atom_forge_write(&forge, events[i].bytes.data(), static_cast<uint32_t>(size));
    }
    run(frames);
    const float* leftOut = left.data();
    const float* rightOut = right.data();
    // Writes frames stereo pairs, so output needs room for 2 × frames floats.
    for (int i = 0; i < frames; ++i) {
        output[2 * i] = leftOut[i];
        output[2 * i + 1] = rightOut[i];
    }
}

// Resets the forge to the start of the input buffer and opens a sequence timed in frames. The
// sequence's frame stays open until run pops it.
void Lv2Host::beginInput()
{
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(input.data()), kAtomBytes);
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
}

void Lv2Host::run(int frames)
{
    // Closes the sequence opened by beginInput, so each run must follow a beginInput.
    lv2_atom_forge_pop(&forge, &sequence);
    // The notify port's size tells the instance how much room it has.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(notify.data());
    // The notify buffer is marked as an empty Chunk whose size is the whole buffer less its
    // header, which is how an LV2 output atom port learns its capacity. The instance overwrites it
    // with its own sequence.
    out->atom.size = kAtomBytes - sizeof(LV2_Atom);
    out->atom.type = atomChunk;
    lilv_instance_run(instance, static_cast<uint32_t>(frames));
}

void Lv2Host::exchange()
{
    // The first run delivers the forged message. When the answer names a new current program, the
    // controls take that program's values, and a second empty run hands them to the instance
    // before any audio is rendered.
    run(0);
    if (!readNotifications())
        return;
    std::copy(std::begin(currentValues), std::end(currentValues), std::begin(controls));
    beginInput();
    run(0);
}

void Lv2Host::beginMessage(LV2_URID type, LV2_Atom_Forge_Frame& object)
{
    // Opens an object at frame 0 of the open sequence. The caller adds its keys and pops the
    // object before exchange closes the sequence.
    lv2_atom_forge_frame_time(&forge, 0);
    lv2_atom_forge_object(&forge, &object, 0, type);
}

// Walks every event the instance wrote. An object counts only when its program key is an Int
// within 0 to kNumPrograms - 1. A name updates that program's name in any message, while only a
// Current message with a float vector of at least kNumParams values sets currentValues and
// current. Returns true only when such a Current was taken.
bool Lv2Host::readNotifications()
{
    bool currentChanged = false;
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(notify.data());
    LV2_ATOM_SEQUENCE_FOREACH (out, event) {
        if (event->body.type != atomObject)
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        const LV2_Atom* index = nullptr;
        const LV2_Atom* name = nullptr;
        const LV2_Atom* vector = nullptr;
        lv2_atom_object_get(object, programKey, &index, nameKey, &name, valuesKey, &vector, 0);
        if (!index || index->type != atomInt)
            continue;
        const int number = reinterpret_cast<const LV2_Atom_Int*>(index)->body;
        if (number < 0 || number >= tolvaren::kNumPrograms)
            continue;
        if (name && name->type == atomString)
            names[number] = static_cast<const char*>(LV2_ATOM_BODY_CONST(name));
        if (object->body.otype == currentMessage && vector && vector->type == atomVector) {
            const auto* body = reinterpret_cast<const LV2_Atom_Vector*>(vector);
            // Element count is the atom size less the vector body header; for example, a size of 8
            // + 4N gives N floats.
            const size_t count =
                (vector->size - sizeof(LV2_Atom_Vector_Body)) / sizeof(float);
            if (body->body.child_type != atomFloat || count < tolvaren::kNumParams)
                continue;
            const auto* first = reinterpret_cast<const float*>(&body->body + 1);
            std::copy(first, first + tolvaren::kNumParams, currentValues);
            current = number;
            currentChanged = true;
        }
    }
    return currentChanged;
}

}  // namespace render
