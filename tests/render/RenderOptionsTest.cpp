/*
 * Checks how `render::parseOptions` turns command-line words into `RenderOptions`. It covers the
 * defaults when nothing is given, an output name derived from the input, every option in both its
 * "--name value" and "--name=value" spellings, and the argument lists it must reject with
 * `UsageError`. Each call passes the same plug-in path, which becomes the default `plugin`.
 */
#include <gtest/gtest.h>

#include "RenderOptions.h"

using render::parseOptions;
using render::RenderOptions;
using render::UsageError;
using Arguments = std::vector<std::string>;

namespace {

// The fixed second argument is the plug-in path used when `--plugin` is not given.
RenderOptions parse(const Arguments& arguments) { return parseOptions(arguments, "lib/Tolvaren.so"); }

}  // namespace

TEST(RenderOptions, DefaultsPlayTheDemoIntoTheCurrentFolder)
{
    const RenderOptions options = parse({});
    EXPECT_FALSE(options.input);
    EXPECT_EQ(options.output, "tolvaren-demo.wav");
    EXPECT_EQ(options.plugin, "lib/Tolvaren.so");
    EXPECT_EQ(options.sampleRate, 44100);
    EXPECT_EQ(options.blockSize, 256);
    EXPECT_DOUBLE_EQ(options.tailSeconds, 10);
    EXPECT_FALSE(options.doublePrecision);
}

TEST(RenderOptions, OutputIsNamedForTheInputUnlessGiven)
{
    // The derived name keeps only the input's stem and changes the extension to .wav, placed in
    // the current folder: "music/song.mid" becomes "song.wav".
    EXPECT_EQ(parse({"music/song.mid"}).output, "song.wav");
    EXPECT_EQ(parse({"song.mid", "-o", "out/take.flac"}).output, "out/take.flac");
    // Options may come before the input. The word after `-o` is taken as the output, not as the
    // input.
    EXPECT_EQ(parse({"-o", "take.ogg", "song.mid"}).input, "song.mid");
}

TEST(RenderOptions, ReadsEveryOptionInBothSpellings)
{
    // This mixes both spellings and repeats `--param`. Repeated `--param` options are kept in the
    // order given.
    const RenderOptions options =
        parse({"--rate", "48000", "--block=64", "--program", "4", "--preset", "a.qvp", "--bank=b.qvb",
               "--param", "Volume=0.25", "--param=treble=1", "--double", "--tail", "2.5", "--bits",
               "24", "--plugin", "other.so", "song.mid"});
    EXPECT_EQ(options.sampleRate, 48000);
    EXPECT_EQ(options.blockSize, 64);
    EXPECT_EQ(options.program, 4);
    EXPECT_EQ(options.preset, "a.qvp");
    EXPECT_EQ(options.bank, "b.qvb");
    ASSERT_EQ(options.parameters.size(), 2u);
    EXPECT_EQ(options.parameters[0].name, "Volume");
    EXPECT_FLOAT_EQ(options.parameters[0].value, 0.25f);
    EXPECT_EQ(options.parameters[1].name, "treble");
    EXPECT_FLOAT_EQ(options.parameters[1].value, 1.0f);
    EXPECT_TRUE(options.doublePrecision);
    EXPECT_DOUBLE_EQ(options.tailSeconds, 2.5);
    EXPECT_EQ(options.bits, 24);
    EXPECT_EQ(options.plugin, "other.so");
}

TEST(RenderOptions, RefusesWhatItCannotUse)
{
    // The rejected lists are: unknown options, a second input, an option missing its value, zero
    // or non-numeric numbers, a block of 100000, program 0, a negative tail, a parameter without a
    // name, value or "=", a value of 2 or a word, and a value given to the flag `--double`.
    const Arguments refused[] = {
        {"--loud"},          {"-x"},           {"a.mid", "b.mid"},  {"--rate"},
        {"--rate", "0"},     {"--rate", "4k"}, {"--block", "0"},    {"--block", "100000"},
        {"--program", "0"},  {"--tail", "-1"}, {"--param", "Volume"}, {"--param", "=0.5"},
        {"--param", "Volume=2"}, {"--param", "Volume=loud"}, {"--double=yes"},
    };
    for (const Arguments& arguments : refused)
        EXPECT_THROW(parse(arguments), UsageError) << arguments[0];
}
