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

// Room for whatever a careless plug-in writes beyond the published text lengths.
constexpr size_t kTextRoom = 256;

// Copies at most what a program name holds and always ends the copy.
void copyName(char* to, const char* from)
{
    const size_t length = strnlen(from, tolvaren::kProgramNameLength);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

void requireProgramLayout(const PluginHost& host, const std::string& file)
{
    const AEffect& effect = host.effect();
    if (effect.numParams != tolvaren::kNumParams || effect.numPrograms != tolvaren::kNumPrograms)
        throw ProgramSetupError(file + ": " + host.name() +
                                " does not hold Tolvaren programs, so it cannot load this file");
}

void refuse(const std::filesystem::path& file, ReadOutcome outcome, const char* wrongHeaderText)
{
    if (outcome == ReadOutcome::NotOpened || outcome == ReadOutcome::TooLarge)
        throw ProgramSetupError(file.string() + ": " + tolvaren::kMessageNotOpened);
    if (outcome == ReadOutcome::WrongHeader)
        throw ProgramSetupError(file.string() + ": " + wrongHeaderText);
}

Program readCurrentProgram(const PluginHost& host)
{
    AEffect& effect = host.effect();
    Program program{};
    for (int i = 0; i < tolvaren::kNumParams; ++i)
        program.params[i] = effect.getParameter(&effect, i);
    char name[kTextRoom] = {};
    host.dispatch(effGetProgramName, 0, 0, name);
    copyName(program.name, name);
    return program;
}

void writeCurrentProgram(const PluginHost& host, const Program& program)
{
    AEffect& effect = host.effect();
    for (int i = 0; i < tolvaren::kNumParams; ++i)
        effect.setParameter(&effect, i, program.params[i]);
    char name[kTextRoom] = {};
    copyName(name, program.name);
    host.dispatch(effSetProgramName, 0, 0, name);
}

void loadBank(const PluginHost& host, const std::filesystem::path& file)
{
    requireProgramLayout(host, file.string());
    // Lines the reader rejects leave their programs as the plug-in holds them.
    Program programs[tolvaren::kNumPrograms];
    for (int i = 0; i < tolvaren::kNumPrograms; ++i) {
        host.dispatch(effSetProgram, 0, i);
        programs[i] = readCurrentProgram(host);
    }
    refuse(file, tolvaren::readBankFile(file, programs), tolvaren::kMessageNotBank);
    for (int i = 0; i < tolvaren::kNumPrograms; ++i) {
        host.dispatch(effSetProgram, 0, i);
        writeCurrentProgram(host, programs[i]);
    }
    host.dispatch(effSetProgram, 0, 0);
}

void loadPreset(const PluginHost& host, const std::filesystem::path& file)
{
    requireProgramLayout(host, file.string());
    Program program = readCurrentProgram(host);
    refuse(file, tolvaren::readPresetFile(file, program), tolvaren::kMessageNotPreset);
    writeCurrentProgram(host, program);
}

void selectProgram(const PluginHost& host, int number)
{
    const int count = host.effect().numPrograms;
    if (number > count)
        throw ProgramSetupError("--program " + std::to_string(number) + ": " + host.name() +
                                " has programs 1 to " + std::to_string(count));
    host.dispatch(effSetProgram, 0, number - 1);
}

bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void setParameter(const PluginHost& host, const ParameterSetting& setting)
{
    AEffect& effect = host.effect();
    std::string known;
    for (int i = 0; i < effect.numParams; ++i) {
        char name[kTextRoom] = {};
        host.dispatch(effGetParamName, i, 0, name);
        if (sameName(name, setting.name)) {
            effect.setParameter(&effect, i, setting.value);
            return;
        }
        known += (i ? ", " : "") + std::string(name);
    }
    throw ProgramSetupError("--param: " + host.name() + " has no parameter \"" + setting.name +
                            "\" (it has " + known + ")");
}

}  // namespace

void setUpPrograms(const PluginHost& host, const RenderOptions& options)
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

std::string currentProgramText(const PluginHost& host)
{
    char name[kTextRoom] = {};
    host.dispatch(effGetProgramName, 0, 0, name);
    char number[16];
    std::snprintf(number, sizeof number, "%02d ", static_cast<int>(host.dispatch(effGetProgram)) + 1);
    return number + std::string(name);
}

}  // namespace render
