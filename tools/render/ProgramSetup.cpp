/*
 * Applies a bank file, a program choice, a preset file and single parameter settings to an
 * instrument, using only the host's calls. Bank and preset loading first require the host's
 * parameter and program counts to match the program layout. They read the current values out of
 * the host into Program records and let the file reader overwrite what it accepts. Then they write
 * every parameter and the name back. Each failure is thrown as ProgramSetupError, with the file or
 * option in its message.
 */
#include "ProgramSetup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/Program.h"
#include "presets/Messages.h"
#include "presets/ProgramFile.h"

namespace render {

namespace {

using tolvaren::Program;
using tolvaren::ReadOutcome;

// Copies at most what a program name holds and always ends the copy.
void copyName(char* to, const std::string& from)
{
    // A name that fills all kProgramNameLength bytes has no terminator, so strnlen stops at that
    // length. `to` needs room for one more byte.
    const size_t length = strnlen(from.c_str(), tolvaren::kProgramNameLength);
    std::memcpy(to, from.c_str(), length);
    to[length] = '\0';
}

void requireProgramLayout(const InstrumentHost& host, const std::string& file)
{
    // Both counts must match exactly; a host with more programs is refused as well.
    if (host.parameterCount() != tolvaren::kNumParams ||
        host.programCount() != tolvaren::kNumPrograms)
        throw ProgramSetupError(file + ": " + host.name() +
                                " does not hold Tolvaren programs, so it cannot load this file");
}

// Any outcome other than these three returns, and the caller goes on to write the programs back.
// NotOpened and TooLarge share one message.
void refuse(const std::filesystem::path& file, ReadOutcome outcome, const char* wrongHeaderText)
{
    if (outcome == ReadOutcome::NotOpened || outcome == ReadOutcome::TooLarge)
        throw ProgramSetupError(file.string() + ": " + tolvaren::kMessageNotOpened);
    if (outcome == ReadOutcome::WrongHeader)
        throw ProgramSetupError(file.string() + ": " + wrongHeaderText);
}

Program readCurrentProgram(const InstrumentHost& host)
{
    // Zero-initialised, so any byte not filled below is zero.
    Program program{};
    for (int i = 0; i < tolvaren::kNumParams; ++i)
        program.params[i] = host.parameter(i);
    copyName(program.name, host.currentProgramName());
    return program;
}

void writeCurrentProgram(InstrumentHost& host, const Program& program)
{
    for (int i = 0; i < tolvaren::kNumParams; ++i)
        host.setParameter(i, program.params[i]);
    // The name is passed without the padding after its end.
    host.renameCurrentProgram(
        std::string(program.name, strnlen(program.name, tolvaren::kProgramNameLength)));
}

void loadBank(InstrumentHost& host, const std::filesystem::path& file)
{
    requireProgramLayout(host, file.string());
    // Lines the reader rejects leave their programs as the plug-in holds them.
    Program programs[tolvaren::kNumPrograms];
    // Each program can only be read while it is selected. All of them are read first, so the lines
    // the bank reader rejects keep these values.
    for (int i = 0; i < tolvaren::kNumPrograms; ++i) {
        host.selectProgram(i);
        programs[i] = readCurrentProgram(host);
    }
    refuse(file, tolvaren::readBankFile(file, programs), tolvaren::kMessageNotBank);
    for (int i = 0; i < tolvaren::kNumPrograms; ++i) {
        host.selectProgram(i);
        writeCurrentProgram(host, programs[i]);
    }
    // Leaves the first program selected. Because `setUpPrograms` selects after loading a bank, a
    // --program choice is not undone by this.
    host.selectProgram(0);
}

void loadPreset(InstrumentHost& host, const std::filesystem::path& file)
{
    requireProgramLayout(host, file.string());
    Program program = readCurrentProgram(host);
    refuse(file, tolvaren::readPresetFile(file, program), tolvaren::kMessageNotPreset);
    writeCurrentProgram(host, program);
}

void selectProgram(InstrumentHost& host, int number)
{
    const int count = host.programCount();
    // Parsing already keeps the number at 1 or more, so only the upper bound is checked. E.g. with
    // 99 programs, 100 is refused and 5 selects index 4.
    if (number > count)
        throw ProgramSetupError("--program " + std::to_string(number) + ": " + host.name() +
                                " has programs 1 to " + std::to_string(count));
    host.selectProgram(number - 1);
}

bool sameName(const std::string& a, const std::string& b)
{
    // A byte-wise match that ignores case. The cast keeps negative char values out of `tolower`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void setParameter(InstrumentHost& host, const ParameterSetting& setting)
{
    std::string known;
    // The first name that matches wins. Names passed before it are collected only for the error
    // message.
    for (int i = 0; i < host.parameterCount(); ++i) {
        const std::string name = host.parameterName(i);
        if (sameName(name, setting.name)) {
            host.setParameter(i, setting.value);
            return;
        }
        // E.g. "Cutoff, Resonance, Attack".
        known += (i ? ", " : "") + name;
    }
    throw ProgramSetupError("--param: " + host.name() + " has no parameter \"" + setting.name +
                            "\" (it has " + known + ")");
}

}  // namespace

void setUpPrograms(InstrumentHost& host, const RenderOptions& options)
{
    if (options.bank)
        loadBank(host, *options.bank);
    if (options.program)
        selectProgram(host, *options.program);
    if (options.preset)
        loadPreset(host, *options.preset);
    for (const ParameterSetting& setting : options.parameters)
        setParameter(host, setting);
}

// Printed two digits wide from 1, so the zero-based current program 3 gives "04 ".
std::string currentProgramText(const InstrumentHost& host)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d ", host.currentProgram() + 1);
    return number + host.currentProgramName();
}

}  // namespace render
