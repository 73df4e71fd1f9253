// Dead keys and compose sequences (´ then e types é), as the user's locale defines them: X hands
// a window the dead key's symbol, and putting it together with the next key is the client's job.
#pragma once

#include <X11/X.h>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace platform {

class KeyComposer {
public:
    KeyComposer() = default;
    KeyComposer(const KeyComposer&) = delete;
    KeyComposer& operator=(const KeyComposer&) = delete;
    ~KeyComposer();

    // What a key press types: the symbol itself outside a sequence, the composed symbol at the
    // end of one, NoSymbol while one is under way or when it was broken off.
    KeySym feed(KeySym key);

private:
    bool load();

    bool tried = false;
    xkb_context* context = nullptr;
    xkb_compose_table* table = nullptr;
    xkb_compose_state* state = nullptr;
};

}  // namespace platform
