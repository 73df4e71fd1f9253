// One program as one line of text: 13 values and the name, separated by single spaces.
#pragma once

#include "engine/Program.h"

#include <ostream>
#include <string_view>

namespace tolvaren {

// Writes the 13 values, each followed by one space, then the name and a line break. Control
// characters in the name are written as spaces.
void writeProgramLine(const Program& program, std::ostream& stream);

// Takes a line without its line end. A line of at least 13 space-separated tokens overwrites
// the program's values and name; any other line leaves the program exactly as it was.
void readProgramLine(std::string_view line, Program& program);

}  // namespace tolvaren
