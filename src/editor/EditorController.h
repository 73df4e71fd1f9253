// What the window asks of the instrument, whatever format hosts it. The window's commands reach
// the instrument only through this face: the knobs' gestures as automation of the 13
// parameters, and the program strip and menu by calls of their own, which no host ever sees as
// parameters. All calls come from the window's thread.
#pragma once

#include "engine/Program.h"
#include "presets/FileCommands.h"

namespace tolvaren {

// The bank's calls (whole bank, loaded preset, loaded bank) are the file commands' store.
class EditorController : public ProgramStore {
public:
    virtual ~EditorController() = default;

    // The stored value of one of the 13 parameters, 0 to 1.
    virtual float getParameter(int index) = 0;
    // A gesture on a knob: the host records the values between the two brackets.
    virtual void beginEdit(int index) = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual void endEdit(int index) = 0;

    virtual int getProgram() = 0;
    // Indices past either end wrap around the bank, as the arrows step.
    virtual void setProgram(int index) = 0;
    // The name of any program of the bank, kProgramNameLength bytes at most and terminated.
    virtual void getProgramName(int index, char* name) = 0;
    virtual void setProgramName(int index, const char* name) = 0;

    // How many voices sound, for the counter on the display panel.
    virtual int getActiveVoices() = 0;
};

}  // namespace tolvaren
