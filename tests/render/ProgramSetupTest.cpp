/*
 * Checks how `render::setUpPrograms` prepares a fresh instrument before rendering: a bank file is
 * loaded first, then a program is chosen, then a preset file, then single parameters, each
 * overriding what came before. The tests also check its refusals. A file that cannot be opened or
 * is not of the expected kind throws `ProgramSetupError` with a message of the form "file:
 * message", and an unknown parameter or program number also throws. Every setup runs on a newly
 * loaded instance, so nothing carries over from an earlier case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TolvarenRender.h"
#include "presets/Messages.h"
#include "presets/ProgramFile.h"
#include "support/TempFolder.h"

using render::VstHost;
using render::ProgramSetupError;
using render::RenderOptions;
using tolvaren::testing::TempFolder;

namespace {

// Builds a program whose parameters all hold `value`, so a later read of any parameter shows which
// source set it. The name is copied up to `kProgramNameLength` characters.
tolvaren::Program namedProgram(const char* name, float value)
{
    tolvaren::Program program{};
    for (float& parameter : program.params)
        parameter = value;
    std::strncpy(program.name, name, tolvaren::kProgramNameLength);
    return program;
}

// Loads a new instance each call, so earlier setups cannot leak in. It passes back parameter
// `parameter` through `value` and returns the current program's text.
std::string setUp(const RenderOptions& options, int parameter, float& value)
{
    VstHost host(TOLVAREN_PLUGIN);
    render::setUpPrograms(host, options);
    value = host.effect().getParameter(&host.effect(), parameter);
    return render::currentProgramText(host);
}

}  // namespace

TEST(ProgramSetup, BankThenProgramThenPresetThenParameters)
{
    TempFolder folder;
    tolvaren::Program bank[tolvaren::kNumPrograms];
    for (int i = 0; i < tolvaren::kNumPrograms; ++i)
        bank[i] = namedProgram(("Bank " + std::to_string(i + 1)).c_str(), 0.125f);
    ASSERT_TRUE(tolvaren::writeBankFile(folder / "set.qvb", bank));
    ASSERT_TRUE(tolvaren::writePresetFile(folder / "one.qvp", namedProgram("Preset", 0.75f)));

    float value = 0;
    RenderOptions options;
    options.bank = folder / "set.qvb";
    options.program = 6;
    // Program 6 from the bank has every parameter at 0.125.
    EXPECT_EQ(setUp(options, 0, value), "06 Bank 6");
    EXPECT_FLOAT_EQ(value, 0.125f);

    options.preset = folder / "one.qvp";
    // The preset replaces the name and parameters of the chosen program but keeps its number, 06.
    EXPECT_EQ(setUp(options, 0, value), "06 Preset");
    EXPECT_FLOAT_EQ(value, 0.75f);

    options.parameters = {{"hardness", 0.25f}};
    // The test expects the parameter named "hardness" to be index 0. Set last, it overrides the
    // preset's 0.75.
    setUp(options, 0, value);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST(ProgramSetup, RefusesFilesWithTheInstrumentsOwnWords)
{
    TempFolder folder;
    tolvaren::testing::writeBytes(folder / "notes.txt", "shopping list\n");
    // The file begins the way a bank does, and is then stretched to 2^31 bytes. The expected
    // message is the one for a file that cannot be opened, not the one for a file that is not a
    // bank.
    tolvaren::testing::writeBytes(folder / "huge.qvb", "Tolvaren Preset Bank\n");
    std::filesystem::resize_file(folder / "huge.qvb", std::uintmax_t(1) << 31);
    struct Case {
        std::optional<std::filesystem::path> preset;
        std::optional<std::filesystem::path> bank;
        const char* message;
    };
    const Case cases[] = {
        {folder / "missing.qvp", std::nullopt, tolvaren::kMessageNotOpened},
        {folder / "notes.txt", std::nullopt, tolvaren::kMessageNotPreset},
        {std::nullopt, folder / "missing.qvb", tolvaren::kMessageNotOpened},
        {std::nullopt, folder / "notes.txt", tolvaren::kMessageNotBank},
        {std::nullopt, folder / "huge.qvb", tolvaren::kMessageNotOpened},
    };
    for (const Case& c : cases) {
        RenderOptions options;
        options.preset = c.preset;
        options.bank = c.bank;
        VstHost host(TOLVAREN_PLUGIN);
        try {
            render::setUpPrograms(host, options);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const ProgramSetupError& error) {
            // The message must name the very file that was refused, whether it was given as a
            // preset or as a bank.
            const std::string file = (c.preset ? *c.preset : *c.bank).string();
            EXPECT_EQ(std::string(error.what()), file + ": " + c.message);
        }
    }
}

TEST(ProgramSetup, RefusesUnknownParametersAndPrograms)
{
    VstHost host(TOLVAREN_PLUGIN);
    RenderOptions options;
    options.parameters = {{"Loudness", 0.5f}};
    // An unknown parameter name is refused rather than ignored.
    EXPECT_THROW(render::setUpPrograms(host, options), ProgramSetupError);
    options.parameters.clear();
    // A program number of 100 is refused.
    options.program = 100;
    EXPECT_THROW(render::setUpPrograms(host, options), ProgramSetupError);
}
