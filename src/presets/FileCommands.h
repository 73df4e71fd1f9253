// The four file commands of the editor's menu. Each asks for a file, reads or writes it and
// reports failures itself; the loads tell the caller whether the plug-in should take up the
// new contents. A missing bank or a program index outside the bank makes them do nothing.
#pragma once

#include "engine/Program.h"
#include "presets/CommandDialogs.h"

namespace tolvaren {

void savePreset(const Program* programs, int programIndex, void* owner, CommandDialogs& dialogs);

// True when a file with the preset header was read, even if its program line was rejected.
bool loadPreset(Program* programs, int programIndex, void* owner, CommandDialogs& dialogs);

void saveBank(const Program* programs, void* owner, CommandDialogs& dialogs);

// True when a file with the bank header was read.
bool loadBank(Program* programs, void* owner, CommandDialogs& dialogs);

}  // namespace tolvaren
