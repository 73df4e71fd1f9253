// The bank of 99 programs: eight factory programs, the rest "Empty".
#pragma once

#include "engine/Program.h"

namespace tolvaren {

// The values a program holds before anyone has touched it.
extern const Program kEmptyProgram;

// Fills the bank's kNumPrograms records.
void initializeBank(Program* programs);

}  // namespace tolvaren
