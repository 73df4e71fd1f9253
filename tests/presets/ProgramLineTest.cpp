/*
 * Checks that writeProgramLine puts a program on one text line and that readProgramLine takes such
 * a line back, with each fixture run under the locales TOLVAREN_IN_BOTH_LOCALES supplies. lineOf
 * captures the writer's output as a string. Every reader case starts from kOld, whose nines and
 * "Old" name show any field the reader leaves untouched. The last test chains the two, stripping
 * the writer's newline before reading.
 */
#include "presets/ProgramLine.h"

#include "presets/CommaLocale.h"
#include "presets/ProgramFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

namespace tolvaren {
namespace {

using testing::kEmpty;
using testing::kPlainPiano;
using testing::makeProgram;

class ProgramLineWriter : public testing::LocaleTest {};

std::string lineOf(const Program& program)
{
    std::ostringstream stream;
    writeProgramLine(program, stream);
    return stream.str();
}

TEST_P(ProgramLineWriter, WritesValuesEachFollowedByASpaceThenTheName)
{
    EXPECT_EQ(lineOf(kPlainPiano), "0.5 0.751 0.5 0.5 0.452 0.5 0 0.5 0 0.5 0 0 1 Plain Piano\n");
    EXPECT_EQ(lineOf(kEmpty), "0.5 0.5 0.5 0.5 0.5 0 0 0.5 0 0.5 1 0.5 1 Empty\n");
    // Default formatting keeps six significant digits, so 1234567 becomes 1.23457e+006, and an
    // empty name still leaves the space after the last value.
    EXPECT_EQ(lineOf(makeProgram("", {1e-5f, 1234567, -0.25f})),
              "1e-005 1.23457e+006 -0.25 0 0 0 0 0 0 0 0 0 0 \n");
}

TEST_P(ProgramLineWriter, WritesControlCharactersOfTheNameAsSpaces)
{
    // The newline after "Two" gives one space, and \r, \n, \t, \x01 and \x1F give five; \x7F and
    // \xE9 pass through unchanged.
    EXPECT_EQ(lineOf(makeProgram("Two\nLines\r\n\t\x01\x1F\x7F\xE9", {})),
              "0 0 0 0 0 0 0 0 0 0 0 0 0 Two Lines     \x7F\xE9\n");
}

TOLVAREN_IN_BOTH_LOCALES(ProgramLineWriter);

class ProgramLineReader : public testing::LocaleTest {};

constexpr char kValues[] = "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 0.25 0.75 0.125";
const Program kOld = makeProgram("Old", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
const Program kRead = makeProgram("", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1, 0.25f, 0.75f, 0.125f});

// Clears the whole name field before copying at most sizeof name - 1 bytes, so the expected
// program is NUL-filled after its name just as the reader's result must be.
Program withName(Program program, const char* name)
{
    std::memset(program.name, 0, sizeof program.name);
    std::memcpy(program.name, name, std::min(std::strlen(name), sizeof program.name - 1));
    return program;
}

// The reader drops exactly one trailing space, so "Ends In Two  " keeps one. Names are cut to 24
// bytes without splitting a UTF-8 sequence: 23 letters plus a two-byte character keep only the
// letters. Unlike the writer, which turns controls into spaces, the reader removes them.
TEST_P(ProgramLineReader, AcceptsThirteenTokensAndTakesTheRestAsName)
{
    const std::string values = kValues;
    // In the last case tokens split on single spaces: "x" and the empty token between two spaces
    // read 0, 1e400 overflows to infinity, "2,5" and "5e" keep their leading 2 and 5, and the name
    // starts after the thirteenth token, giving "7 z".
    const struct {
        std::string line;
        Program expected;
    } cases[] = {
        {values + " Plain Piano", withName(kRead, "Plain Piano")},
        {values, kRead},
        {values + " ", kRead},
        {values + "  ", kRead},
        {values + " Two  Spaces", withName(kRead, "Two  Spaces")},
        {values + " Ends In One ", withName(kRead, "Ends In One")},
        {values + " Ends In Two  ", withName(kRead, "Ends In Two ")},
        {values + " A name of thirty characters..", withName(kRead, "A name of thirty charact")},
        // Names from files are cleaned as typed ones: no controls, whole UTF-8 characters.
        {values + " Tab\tand\rCR\xC2\x85", withName(kRead, "TabandCR")},
        {values + " " + std::string(23, 'a') + "\xC3\xA9", withName(kRead, std::string(23, 'a').c_str())},
        {values + " Fl\xFCgel", withName(kRead, "Fl\xC3\xBCgel")},
        {values + " " + std::string(100000, 'x'), withName(kRead, "xxxxxxxxxxxxxxxxxxxxxxxx")},
        // A leading space is an empty first value, so every value moves one place on.
        {" " + values + " Name",
         withName(makeProgram("", {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1, 0.25f, 0.75f}),
                  "0.125 Name")},
        {"0.5 x  1e-005 1e400 , 2,5 +1 -.5 5e 0 0 0 7 z",
         makeProgram("7 z", {0.5f, 0, 0, 1e-5f, std::numeric_limits<float>::infinity(), 0, 2, 1, -0.5f, 5, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        Program program = kOld;
        readProgramLine(c.line, program);
        EXPECT_TRUE(testing::sameProgram(program, c.expected)) << '"' << c.line.substr(0, 80) << '"';
        // The full field is compared because sameProgram's strcmp ignores everything after the
        // first NUL.
        EXPECT_EQ(std::string(program.name, sizeof program.name), std::string(c.expected.name, sizeof program.name))
            << "the name field is NUL-filled";
    }
}

TEST_P(ProgramLineReader, RejectsFewerThanThirteenTokensAndKeepsTheProgram)
{
    // Tabs are not separators, so the tab line is one token and is refused like the twelve-value
    // lines; a refused line changes neither the parameters nor the name.
    for (const char* line : {"", " ", "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 0.25 0.75",
                             "0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 0.25 0.75 ",
                             "0.1\t0.2\t0.3\t0.4\t0.5\t0.6\t0.7\t0.8\t0.9\t1\t0.25\t0.75\t0.125\tTabs"}) {
        Program program = kOld;
        readProgramLine(line, program);
        EXPECT_TRUE(testing::sameProgram(program, kOld)) << '"' << line << '"';
    }
}

// Values pass through six significant digits, so 0.123456789f comes back as 0.123457f, while
// values that are already short enough come back exactly.
TEST_P(ProgramLineReader, ReadsBackWhatTheWriterWrote)
{
    const struct {
        Program written;
        Program read;
    } cases[] = {
        {kPlainPiano, kPlainPiano},
        {kEmpty, kEmpty},
        {makeProgram("", {1e-5f, 0.30000001f, -3}), makeProgram("", {1e-5f, 0.3f, -3})},
        {makeProgram("Nine digits", {0.123456789f}), makeProgram("Nine digits", {0.123457f})},
    };
    for (const auto& c : cases) {
        std::string line = lineOf(c.written);
        // Removes the newline the writer ends each line with, since the reader is given lines
        // without it.
        line.pop_back();
        Program program = kOld;
        readProgramLine(line, program);
        EXPECT_TRUE(testing::sameProgram(program, c.read)) << line;
    }
}

TOLVAREN_IN_BOTH_LOCALES(ProgramLineReader);

}  // namespace
}  // namespace tolvaren
