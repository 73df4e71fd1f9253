// tolvaren-render through the VST library and through the LV2 bundle: the same file, and an LV2
// bundle it cannot play refused before anything is written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Program.h"
#include "presets/ProgramFile.h"
#include "support/TempFolder.h"

using tolvaren::testing::readBytes;
using tolvaren::testing::TempFolder;
using tolvaren::testing::writeBytes;

namespace {

// Exit code of one tolvaren-render run, or -1 when it did not exit normally, plus its standard
// output and error as read back from files.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Builds a shell command from TOLVAREN_RENDER and each argument in single quotes, so spaces and
// double quotes pass through unchanged. The output and errors go to out.txt and err.txt in folder,
// and every run overwrites the previous run's files.
Outcome runRender(const TempFolder& folder, const std::vector<std::string>& arguments)
{
    std::string command = TOLVAREN_RENDER;
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    command += " >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    // std::system returns a wait status, and WIFEXITED and WEXITSTATUS take the exit code out of
    // it.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(folder / "out.txt"),
            readBytes(folder / "err.txt")};
}

// The summary without what names the plug-in and the time the work took.
std::string playedLines(const std::string& summary)
{
    std::istringstream lines(summary);
    std::string kept;
    // rfind(prefix, 0) only searches from position 0, so it returns 0 exactly when the line starts
    // with the prefix. Lines starting with Instrument, Plug-in, Output or Real time are dropped
    // and the rest are kept with their newlines.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Instrument", 0) != 0 && line.rfind("Plug-in", 0) != 0 &&
            line.rfind("Output", 0) != 0 && line.rfind("Real time", 0) != 0)
            kept += line + "\n";
    return kept;
}

// Format 0, 480 ticks a quarter at 120 beats a minute: a chord, a program change under a held
// note, the pedal, another change on another channel and notes after it.
std::string songWithProgramChanges()
{
    const unsigned char events[] = {
        0x00, 0x90, 60, 100, 0x00, 0x90, 64, 90,  0x83, 0x60, 0xC0, 4,    0x00, 0x90, 67, 110,
        0x83, 0x60, 0x80, 60, 0,  0x00, 0x80, 64, 0,    0x00, 0x80, 67, 0,    0x0A, 0xB0, 64,
        127,  0x00, 0x90, 48, 80, 0x83, 0x60, 0xC3, 1,  0x00, 0x90, 72, 100,  0x83, 0x60, 0xB0,
        64,   0,    0x00, 0x80, 72, 0,   0x00, 0x80, 48, 0,    0x00, 0xFF, 0x2F, 0x00};
    // The 14-byte header chunk, then the track ID and the first three bytes of its big-endian
    // length. The length's last byte is appended next as sizeof events, so the track must stay
    // under 256 bytes.
    std::string file("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0", 21);
    file += static_cast<char>(sizeof events);
    file.append(reinterpret_cast<const char*>(events), sizeof events);
    return file;
}

// Parameters cycle through five values in steps of 0.05 from value: with 0.3 that is 0.3, 0.35,
// 0.4, 0.45, 0.5, then 0.3 again. snprintf cuts name to fit made.name and always ends it with a
// terminator.
tolvaren::Program program(const char* name, float value)
{
    tolvaren::Program made{};
    for (int i = 0; i < tolvaren::kNumParams; ++i)
        made.params[i] = value + 0.05f * static_cast<float>(i % 5);
    std::snprintf(made.name, sizeof made.name, "%s", name);
    return made;
}

}  // namespace

TEST(Formats, VstAndLv2WriteTheSameFile)
{
    TempFolder folder;
    writeBytes(folder / "song.mid", songWithProgramChanges());
    tolvaren::Program bank[tolvaren::kNumPrograms];
    for (int i = 0; i < tolvaren::kNumPrograms; ++i)
        bank[i] = program(("Bank \"" + std::to_string(i + 1) + "\" é").c_str(), 0.3f);
    ASSERT_TRUE(tolvaren::writeBankFile(folder / "set.qvb", bank));
    ASSERT_TRUE(tolvaren::writePresetFile(folder / "one.qvp", program("Preset", 0.55f)));
    const std::string song = (folder / "song.mid").string();
    // Three runs. The first has no arguments, which renders the demo. The second gives a song with
    // a program, a parameter, a rate and a block size. The third gives a song with a bank, a
    // preset, a named parameter and a tail. Each runs once through the VST library and once
    // through the LV2 bundle.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {song, "--program", "4", "--param", "decay=0.7", "--rate", "48000", "--block", "100"},
        {song, "--bank", (folder / "set.qvb").string(), "--program", "6", "--preset",
         (folder / "one.qvp").string(), "--param", "Volume=0.6", "--tail", "2"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> vst = options, lv2 = options;
        vst.insert(vst.end(), {"--plugin", TOLVAREN_PLUGIN, "-o", (folder / "vst.wav").string()});
        lv2.insert(lv2.end(), {"--plugin", TOLVAREN_LV2_BUNDLE, "-o", (folder / "lv2.wav").string()});
        const Outcome byVst = runRender(folder, vst);
        const Outcome byLv2 = runRender(folder, lv2);
        // For the non-empty cases, options[1] and options[2] are the first option and its value,
        // for example --program 4, which labels a failure.
        const std::string what = options.empty() ? "the demo" : options[1] + " " + options[2];
        ASSERT_EQ(byVst.status, 0) << what << ": " << byVst.err;
        ASSERT_EQ(byLv2.status, 0) << what << ": " << byLv2.err;
        const std::string file = readBytes(folder / "vst.wav");
        EXPECT_GT(file.size(), 1000u);
        // The WAV files must be equal byte for byte. The summaries must agree once the lines
        // naming the plug-in, output and timing are stripped, since those differ between the
        // formats.
        EXPECT_TRUE(readBytes(folder / "lv2.wav") == file) << what;
        EXPECT_EQ(playedLines(byLv2.out), playedLines(byVst.out)) << what;
        EXPECT_NE(byVst.out.find("Plug-in    VST 2.4, "), std::string::npos) << byVst.out;
        EXPECT_NE(byLv2.out.find("Plug-in    LV2, "), std::string::npos) << byLv2.out;
    }
}

TEST(Formats, AnLv2BundleItCannotPlayIsRefusedBeforeAnyOutput)
{
    TempFolder folder;
    // Five refusals: a missing path, a folder without manifest.ttl, a bundle describing another
    // plug-in, the real bundle's .ttl files beside a library that is plain text, and the real
    // bundle asked for double precision.
    std::filesystem::create_directories(folder / "empty.lv2");
    std::filesystem::create_directories(folder / "other.lv2");
    writeBytes(folder / "other.lv2" / "manifest.ttl",
               "<http://example.org/other> a <http://lv2plug.in/ns/lv2core#Plugin> ;\n"
               "  <http://lv2plug.in/ns/lv2core#binary> <other.so> .\n");
    // Our bundle's description with a library that is none.
    const std::filesystem::path broken = folder / "broken.lv2";
    std::filesystem::create_directories(broken);
    // Only the .ttl descriptions are copied, and text is then written under the library's name, so
    // the descriptions read as before but the binary cannot load.
    for (const auto& entry : std::filesystem::directory_iterator(TOLVAREN_LV2_BUNDLE))
        if (entry.path().extension() == ".ttl")
            std::filesystem::copy_file(entry.path(), broken / entry.path().filename());
    writeBytes(broken / "Tolvaren.so", "not a library\n");

    struct Case {
        std::vector<std::string> arguments;
        std::string explanation;
    };
    const Case cases[] = {
        {{"--plugin", (folder / "missing.lv2").string()}, "cannot load the LV2 bundle"},
        {{"--plugin", (folder / "empty.lv2/").string()}, "is not an LV2 bundle: it has no manifest.ttl"},
        {{"--plugin", (folder / "other.lv2").string()},
         "holds no Tolvaren plug-in (it holds http://example.org/other)"},
        {{"--plugin", broken.string()}, "could not be loaded or refused to start"},
        {{"--plugin", TOLVAREN_LV2_BUNDLE, "--double"}, "whose audio ports carry 32-bit floats"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        // Every case writes to the same take.wav. No case may create it, so its absence after each
        // run shows the refusal came before anything was written.
        arguments.insert(arguments.end(), {"-o", (folder / "take.wav").string()});
        const Outcome run = runRender(folder, arguments);
        // Each refusal must exit with status 1 and name its explanation on standard error.
        EXPECT_EQ(run.status, 1) << c.explanation;
        EXPECT_NE(run.err.find(c.explanation), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "take.wav")) << c.explanation;
    }
}
