// What a host puts between a window and its instance, for the tests: the window's writes go to
// a running instance on lilv (control values, and messages with atom:eventTransfer), and the
// instance's notifications and voice count come back to the window as port events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <lv2/ui/ui.h>

#include "Lv2TestHost.h"

namespace lv2test {

// A window's port_event.
using PortEvent = std::function<void(uint32_t port, uint32_t size, uint32_t format, const void*)>;

class WindowLink {
public:
    explicit WindowLink(Lv2TestHost& host);

    // The window's write function, with the link as its controller.
    static void write(LV2UI_Controller link, uint32_t port, uint32_t size, uint32_t protocol,
                      const void* buffer);
    // Tells the window every control's value, as hosts do when they open one.
    void showControls(const PortEvent& window);
    // Runs a block of the instance with what the window wrote, then passes the instance's
    // notifications and voice count on to the window.
    void exchange(const PortEvent& window);

    struct Write {
        uint32_t port;
        float value;          // of a control
        std::string message;  // the class of a message
        int program = -1;     // of a message that has one
    };
    std::vector<Write> writes;
    // Offered to the window as ui:touch: each grab and release, by port.
    LV2UI_Touch touch;
    std::vector<std::pair<uint32_t, bool>> touches;

private:
    Lv2TestHost& host;
    uint32_t eventTransfer;
};

}  // namespace lv2test
