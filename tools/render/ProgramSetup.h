// Prepares the plug-in's programs from the command line, through the host's calls only.
#pragma once

#include <stdexcept>
#include <string>

#include "InstrumentHost.h"
#include "RenderOptions.h"

namespace render {

class ProgramSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads the bank, selects the program, loads the preset into it and sets single parameters,
// in that order, so each can refine the one before.
void setUpPrograms(InstrumentHost& host, const RenderOptions& options);

// "04 Bright Piano": the current program as the editor shows it.
std::string currentProgramText(const InstrumentHost& host);

}  // namespace render
