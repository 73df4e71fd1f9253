#include "gui/platform/x11/KeyComposer.h"

#include <xkbcommon/xkbcommon-compose.h>

#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

// The locale whose sequences apply, found the way the C library finds the character type's.
const char* typingLocale()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

}  // namespace

KeyComposer::~KeyComposer()
{
    xkb_compose_state_unref(state);
    xkb_compose_table_unref(table);
    xkb_context_unref(context);
}

bool KeyComposer::load()
{
    // The table is read at the first key, not when the window opens: most windows never see one.
    if (!tried) {
        tried = true;
        context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (context)
            table = xkb_compose_table_new_from_locale(context, typingLocale(),
                                                      XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (table)
            state = xkb_compose_state_new(table, XKB_COMPOSE_STATE_NO_FLAGS);
    }
    return state != nullptr;
}

KeySym KeyComposer::feed(KeySym key)
{
    if (key == NoSymbol || !load() ||
        xkb_compose_state_feed(state, static_cast<xkb_keysym_t>(key)) == XKB_COMPOSE_FEED_IGNORED)
        return key;
    switch (xkb_compose_state_get_status(state)) {
    case XKB_COMPOSE_COMPOSING:
        return NoSymbol;
    case XKB_COMPOSE_COMPOSED: {
        const xkb_keysym_t composed = xkb_compose_state_get_one_sym(state);
        xkb_compose_state_reset(state);
        return composed;
    }
    case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(state);
        return NoSymbol;
    case XKB_COMPOSE_NOTHING:
    default:
        return key;
    }
}

}  // namespace platform
