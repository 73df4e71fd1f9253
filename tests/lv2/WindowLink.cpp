/*
 * Carries traffic between a plugin window and a running test instance, in both directions. The
 * window's writes arrive through the static write callback, which either sets a control on the
 * host or forwards a checked atom message, and logs each one in writes. showControls sends every
 * control's current value once. exchange runs one 64-frame block, then passes the instance's
 * notifications and voice count back through the window's port event.
 */
#include "WindowLink.h"

#include <cstring>

#include <lv2/atom/util.h>

#include "lv2/Messages.h"
#include "lv2/Ports.h"

namespace lv2test {

WindowLink::WindowLink(Lv2TestHost& host)
    : touch{this,
            [](LV2UI_Feature_Handle link, uint32_t port, bool grabbed) {
                // The feature handle is the link itself, so each grab or release is appended in
                // order as a (port, grabbed) pair.
                static_cast<WindowLink*>(link)->touches.emplace_back(port, grabbed);
            }},
      host(host),
      eventTransfer(UriMap::shared().map(LV2_ATOM__eventTransfer))
{
}

void WindowLink::write(LV2UI_Controller controller, uint32_t port, uint32_t size,
                       uint32_t protocol, const void* buffer)
{
    auto& link = *static_cast<WindowLink*>(controller);
    UriMap& uris = UriMap::shared();
    // Protocol 0 with a float-sized buffer on a parameter port is a plain control value; anything
    // else falls through to the message check.
    if (protocol == 0 && size == sizeof(float) && port < tolvaren::kNumParams) {
        float value;
        // Copying avoids assuming the buffer is aligned for float.
        std::memcpy(&value, buffer, sizeof value);
        link.host.setControl(static_cast<int>(port), value);
        link.writes.push_back({port, value, "", -1});
        return;
    }
    const auto* atom = static_cast<const LV2_Atom*>(buffer);
    // Only a whole atom:Object sent as eventTransfer on the control port, whose own size equals
    // the size given, counts as a message; anything else is logged as "not a message" and never
    // reaches the instance.
    if (protocol != link.eventTransfer || port != tolvaren::lv2::kControlPort ||
        size < sizeof(LV2_Atom) || lv2_atom_total_size(atom) != size ||
        atom->type != uris.map(LV2_ATOM__Object)) {
        link.writes.push_back({port, 0.0f, "not a message", -1});
        return;
    }
    const auto* object = static_cast<const LV2_Atom_Object*>(buffer);
    const LV2_Atom* program = nullptr;
    // A missing program property leaves program null, which is recorded as -1.
    lv2_atom_object_get(object, uris.map(TOLVAREN_LV2__program), &program, 0);
    link.writes.push_back({port, 0.0f, uris.unmap(object->body.otype),
                           program ? reinterpret_cast<const LV2_Atom_Int*>(program)->body : -1});
    link.host.send(*atom);
}

void WindowLink::showControls(const PortEvent& window)
{
    for (uint32_t i = 0; i < tolvaren::kNumParams; ++i) {
        const float value = host.control(static_cast<int>(i));
        window(i, sizeof value, 0, &value);
    }
}

void WindowLink::exchange(const PortEvent& window)
{
    float left[64], right[64];
    // The block runs with no MIDI and its audio is discarded; it exists so the instance produces
    // fresh notifications.
    host.run(64, {}, left, right);
    for (const Notification& note : host.takeNotifications()) {
        const auto* atom = reinterpret_cast<const LV2_Atom*>(note.atom.data());
        // Each notification's size is read from its own atom header.
        window(tolvaren::lv2::kNotifyPort, lv2_atom_total_size(atom), eventTransfer, atom);
    }
    const float voices = host.voices();
    window(tolvaren::lv2::kVoicesPort, sizeof voices, 0, &voices);
}

}  // namespace lv2test
