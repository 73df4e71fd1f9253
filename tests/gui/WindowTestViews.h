// The views that the window tests of every back end put into a real frame: the backdrop, an
// animated knob, a text field and a menu button, each reporting to the listener, at the places
// the editor has such controls.
#pragma once

#include "gui/CBitmap.h"
#include "gui/CFrame.h"
#include "gui/CKnob.h"
#include "gui/COptionMenu.h"
#include "gui/CTextEdit.h"

struct WindowTestViews {
    static constexpr long kKnobTag = 7;
    static constexpr long kFieldTag = 102;
    static constexpr long kMenuTag = 105;

    CAnimKnob* knob = nullptr;
    CTextEdit* field = nullptr;
    COptionMenu* menu = nullptr;

    void addTo(CFrame& frame, CControlListener& listener)
    {
        CBitmap* backdrop = new CBitmap("Backdrop");
        frame.setBackground(backdrop);
        backdrop->forget();

        CBitmap* strip = new CBitmap("Strip");
        knob = new CAnimKnob({100, 240, 108, 248}, &listener, kKnobTag, 5, 8, strip, {0, 0});
        strip->forget();
        knob->setValue(0);
        frame.addView(knob);
        field = new CTextEdit({200, 20, 400, 36}, &listener, kFieldTag, "Grand Piano");
        frame.addView(field);
        menu = new COptionMenu({333, 112, 349, 128}, &listener, kMenuTag);
        menu->addEntry("Save Preset...");
        menu->addEntry("Load Preset...");
        menu->addSeparator();
        menu->addEntry("Grand");
        menu->addEntry("Bright");
        frame.addView(menu);
    }
};
