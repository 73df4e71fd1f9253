/*
 * Tests the preset and bank file formats: a header line, then one line per program of thirteen
 * values and a name. Writer tests check exact bytes, that a bank reads back and rewrites byte for
 * byte, and that a line break in a name cannot shift later programs. Reader tests check the exact
 * header match, LF and CRLF line ends, which file line goes to which program, refusal of missing,
 * oversized or over-long input, and that a refused file changes no program. kOld fills programs
 * before each read, so untouched ones stay recognisable. Every test runs in both the "C" and
 * comma-decimal locales.
 */
#include "engine/ProgramName.h"
#include "presets/ProgramFile.h"

#include "presets/CommaLocale.h"
#include "presets/ProgramFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tolvaren {
namespace {

using testing::fillFreshBank;
using testing::kEmpty;
using testing::kFactoryPrograms;
using testing::kLineEnd;
using testing::kPlainPiano;
using testing::makeProgram;
using testing::readBytes;
using testing::sameProgram;
using testing::TempFolder;
using testing::writeBytes;

// The exact line kPlainPiano is written as, used both to check writes and to build files to read.
constexpr char kPlainPianoLine[] = "0.5 0.751 0.5 0.5 0.452 0.5 0 0.5 0 0.5 0 0 1 Plain Piano";
constexpr char kEmptyLine[] = "0.5 0.5 0.5 0.5 0.5 0 0 0.5 0 0.5 1 0.5 1 Empty";

// Values of 9 and the name "Old" appear in no file here, so any program still equal to kOld was
// left alone by the read.
const Program kOld = makeProgram("Old", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});

// Ends every item, the last included. For example, lines({"a", "b"}) gives "a\nb\n".
std::string lines(std::initializer_list<std::string> items, const std::string& end = "\n")
{
    std::string text;
    for (const std::string& item : items)
        text += item + end;
    return text;
}

class ProgramFileWriter : public testing::LocaleTest {
protected:
    TempFolder folder;
};

TEST_P(ProgramFileWriter, WritesAPresetAsHeaderAndOneLineInTextMode)
{
    const auto file = folder / "plain.qvp";
    ASSERT_TRUE(writePresetFile(file, kPlainPiano));
    EXPECT_EQ(readBytes(file), lines({"Tolvaren Preset", kPlainPianoLine}, kLineEnd));
}

TEST_P(ProgramFileWriter, WritesABankAsHeaderAndNinetyNineLines)
{
    Program bank[kNumPrograms];
    fillFreshBank(bank);
    const auto file = folder / "fresh.qvb";
    ASSERT_TRUE(writeBankFile(file, bank));

    std::string expected = std::string("Tolvaren Preset Bank") + kLineEnd;
    // The first two factory lines and the last 91 empty ones are checked exactly. That leaves 99 -
    // 2 - 91 = 6 lines in between unchecked except by the line count.
    expected += std::string("0.5 0.803 0.5 0.5 0.376 0.5 0.251 0.5 0.246 0.5 0.33 0.5 1 Ovo Piano") + kLineEnd;
    expected += kPlainPianoLine + std::string(kLineEnd);
    const std::string written = readBytes(file);
    EXPECT_EQ(written.substr(0, expected.size()), expected);
    expected.clear();
    for (int i = 0; i < 91; ++i)
        expected += kEmptyLine + std::string(kLineEnd);
    EXPECT_EQ(written.substr(written.size() - expected.size()), expected);
    size_t lineCount = 0;
    for (char c : written)
        lineCount += c == '\n';
    // One header line plus 99 program lines. Counting '\n' works whether kLineEnd is LF or CRLF.
    EXPECT_EQ(lineCount, 100u);
}

TEST_P(ProgramFileWriter, RoundTripsTheFactoryBankByteAndValueExactly)
{
    Program bank[kNumPrograms];
    fillFreshBank(bank);
    const auto file = folder / "factory.qvb";
    ASSERT_TRUE(writeBankFile(file, bank));
    const std::string firstBytes = readBytes(file);

    Program loaded[kNumPrograms];
    std::fill(std::begin(loaded), std::end(loaded), kOld);
    ASSERT_EQ(readBankFile(file, loaded), ReadOutcome::Read);
    for (int i = 0; i < kNumPrograms; ++i)
        EXPECT_TRUE(sameProgram(loaded[i], bank[i])) << "program " << i;
    ASSERT_TRUE(writeBankFile(file, loaded));
    // Rewriting what was read gives the same bytes, so formatting is stable after one round trip.
    EXPECT_EQ(readBytes(file), firstBytes);

    for (const Program& program : kFactoryPrograms) {
        Program preset = kOld;
        ASSERT_TRUE(writePresetFile(folder / "one.qvp", program));
        ASSERT_EQ(readPresetFile(folder / "one.qvp", preset), ReadOutcome::Read);
        EXPECT_TRUE(sameProgram(preset, program)) << program.name;
    }
}

TEST_P(ProgramFileWriter, ANameWithALineBreakKeepsEveryLaterProgramInItsPlace)
{
    Program bank[kNumPrograms];
    fillFreshBank(bank);
    // The name holds a CR LF and a trailing LF. It must come back as "Dance  Piano", with each
    // break character turned into a space and the final one lost at the line's end.
    std::strcpy(bank[3].name, "Dance\r\nPiano\n");
    const auto file = folder / "break.qvb";
    ASSERT_TRUE(writeBankFile(file, bank));

    Program loaded[kNumPrograms];
    ASSERT_EQ(readBankFile(file, loaded), ReadOutcome::Read);
    EXPECT_STREQ(loaded[3].name, "Dance  Piano");
    // Refilled to get unmodified programs to compare the later ones with.
    fillFreshBank(bank);
    for (int i = 4; i < kNumPrograms; ++i)
        ASSERT_TRUE(sameProgram(loaded[i], bank[i])) << "program " << i;
}

// Any float comes back as its six-digit rounding, and from then on unchanged; a value that
// has at most six significant digits comes back exactly.
TEST_P(ProgramFileWriter, RoundTripsRandomBanks)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_int_distribution<int> sixDigits(0, 999999), exponent(-12, 12), nameByte(1, 255),
        nameLength(0, kProgramNameLength);
    for (int round = 0; round < 20; ++round) {
        Program bank[kNumPrograms], sixDigitBank[kNumPrograms];
        std::string readBackNames[kNumPrograms];
        for (int p = 0; p < kNumPrograms; ++p) {
            for (int i = 0; i < kNumParams; ++i) {
                uint32_t pattern = bits(random) & 0xBF7FFFFFu;  // finite: never the top exponent
                std::memcpy(&bank[p].params[i], &pattern, sizeof(float));
                // A mantissa of at most six digits times 10^-12 to 10^12 has at most six
                // significant digits, so it must come back bit for bit.
                sixDigitBank[p].params[i] = std::stof(std::to_string(sixDigits(random)) + "e" +
                                                      std::to_string(exponent(random)));
            }
            // Names as the bank holds them, made from random bytes; a final space is lost by
            // the format.
            std::string bytes;
            // Bytes run from 1 to 255, so the string has no NUL before its end. The length runs
            // from 0 to kProgramNameLength.
            for (int n = nameLength(random); int(bytes.size()) < n;)
                bytes += char(nameByte(random));
            std::memset(bank[p].name, 0, sizeof bank[p].name);
            // cleanProgramName turns the raw bytes into a name as the bank would hold it. Trailing
            // spaces are then stripped because the file drops them.
            cleanProgramName(bytes.c_str(), bank[p].name);
            std::string name = bank[p].name;
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            // Zeroing the whole buffer first means the bytes after the name are the same in every
            // copy.
            std::memset(bank[p].name, 0, sizeof bank[p].name);
            std::strcpy(bank[p].name, name.c_str());
            std::memcpy(sixDigitBank[p].name, bank[p].name, sizeof bank[p].name);
            readBackNames[p] = name;
        }

        const auto file = folder / "random.qvb";
        Program loaded[kNumPrograms];
        ASSERT_TRUE(writeBankFile(file, sixDigitBank));
        ASSERT_EQ(readBankFile(file, loaded), ReadOutcome::Read);
        for (int p = 0; p < kNumPrograms; ++p) {
            // memcmp compares bit patterns, so even a sign-of-zero difference would fail.
            ASSERT_EQ(std::memcmp(loaded[p].params, sixDigitBank[p].params, sizeof loaded[p].params), 0)
                << "program " << p;
            ASSERT_EQ(loaded[p].name, readBackNames[p]) << "program " << p;
        }

        // Random floats are first rounded to six digits by the write. Writing what was read must
        // then give the same bytes again.
        ASSERT_TRUE(writeBankFile(file, bank));
        const std::string firstBytes = readBytes(file);
        ASSERT_EQ(readBankFile(file, loaded), ReadOutcome::Read);
        for (int p = 0; p < kNumPrograms; ++p)
            ASSERT_EQ(loaded[p].name, readBackNames[p]) << "program " << p;
        ASSERT_TRUE(writeBankFile(file, loaded));
        ASSERT_EQ(readBytes(file), firstBytes);
    }
}

TOLVAREN_IN_BOTH_LOCALES(ProgramFileWriter);

class ProgramFileReader : public testing::LocaleTest {
protected:
    TempFolder folder;

    ReadOutcome readPreset(const std::string& bytes, Program& program)
    {
        writeBytes(folder / "file.qvp", bytes);
        return readPresetFile(folder / "file.qvp", program);
    }

    ReadOutcome readBank(const std::string& bytes, Program (&bank)[kNumPrograms])
    {
        // Every read starts from a bank of kOld.
        std::fill(std::begin(bank), std::end(bank), kOld);
        writeBytes(folder / "file.qvb", bytes);
        return readBankFile(folder / "file.qvb", bank);
    }
};

TEST_P(ProgramFileReader, ReadsPresetsWithEitherLineEndAndExactHeaderOnly)
{
    const struct {
        std::string bytes;
        ReadOutcome outcome;
        Program program;
    } cases[] = {
        {lines({"Tolvaren Preset", kPlainPianoLine}), ReadOutcome::Read, kPlainPiano},
        {lines({"Tolvaren Preset", kPlainPianoLine}, "\r\n"), ReadOutcome::Read, kPlainPiano},
        {std::string("Tolvaren Preset\n") + kPlainPianoLine, ReadOutcome::Read, kPlainPiano},
        {lines({"Tolvaren Preset", kPlainPianoLine, kEmptyLine}), ReadOutcome::Read, kPlainPiano},
        {"Tolvaren Preset\n", ReadOutcome::Read, kOld},
        {"Tolvaren Preset", ReadOutcome::Read, kOld},
        {lines({"Tolvaren Preset", "0.5 0.5"}), ReadOutcome::Read, kOld},
        // A lone CR does not end a line: the header line then runs on into the values.
        {std::string("Tolvaren Preset\r") + kPlainPianoLine + "\n", ReadOutcome::WrongHeader, kOld},
        {lines({"Tolvaren Preset Bank", kPlainPianoLine}), ReadOutcome::WrongHeader, kOld},
        {lines({"Tolvaren Preset ", kPlainPianoLine}), ReadOutcome::WrongHeader, kOld},
        {lines({"tolvaren preset", kPlainPianoLine}), ReadOutcome::WrongHeader, kOld},
        {lines({"\xEF\xBB\xBFTolvaren Preset", kPlainPianoLine}), ReadOutcome::WrongHeader, kOld},
        {"", ReadOutcome::WrongHeader, kOld},
    };
    for (const auto& c : cases) {
        Program program = kOld;
        EXPECT_EQ(readPreset(c.bytes, program), c.outcome) << c.bytes.substr(0, 40);
        EXPECT_TRUE(sameProgram(program, c.program)) << c.bytes.substr(0, 40);
    }
}

TEST_P(ProgramFileReader, ReadsAtMostNinetyNineBankLinesEachIntoItsProgram)
{
    Program bank[kNumPrograms];
    std::string oneFifty = "Tolvaren Preset Bank\n";
    // 150 lines: 99 Plain Piano lines, then empty programs. Since only 99 lines are read, every
    // program must end up as Plain Piano.
    for (int i = 0; i < 150; ++i)
        oneFifty += std::string(i < 99 ? kPlainPianoLine : kEmptyLine) + "\n";
    ASSERT_EQ(readBank(oneFifty, bank), ReadOutcome::Read);
    for (const Program& program : bank)
        EXPECT_TRUE(sameProgram(program, kPlainPiano));

    // A blank fifth line leaves program 3 alone and the next line still goes to program 4.
    ASSERT_EQ(readBank(lines({"Tolvaren Preset Bank", kEmptyLine, kEmptyLine, kEmptyLine, "", kPlainPianoLine},
                             "\r\n"),
                       bank),
              ReadOutcome::Read);
    EXPECT_TRUE(sameProgram(bank[2], kEmpty));
    EXPECT_TRUE(sameProgram(bank[3], kOld));
    EXPECT_TRUE(sameProgram(bank[4], kPlainPiano));
    EXPECT_TRUE(sameProgram(bank[5], kOld)) << "programs after the last line keep their contents";

    // A refused header must leave every program as kOld, so nothing is written into the bank
    // before the header is accepted.
    for (const std::string& refused :
         {lines({"Tolvaren Preset Bank ", kPlainPianoLine}), lines({"Tolvaren Preset", kPlainPianoLine}),
          lines({"\xEF\xBB\xBFTolvaren Preset Bank", kPlainPianoLine})}) {
        EXPECT_EQ(readBank(refused, bank), ReadOutcome::WrongHeader) << refused;
        for (const Program& program : bank)
            EXPECT_TRUE(sameProgram(program, kOld));
    }
}

TEST_P(ProgramFileReader, ReportsWhatCannotBeOpened)
{
    Program program = kOld;
    Program bank[kNumPrograms];
    std::fill(std::begin(bank), std::end(bank), kOld);
    // A missing file, a folder and a file inside a missing folder. On POSIX a device file is
    // added, which also counts as not opened.
    std::vector<std::filesystem::path> unreadable = {folder / "missing.qvp", folder.path(), folder / "missing" / "x.qvp"};
#ifndef _WIN32
    unreadable.push_back("/dev/null");
#endif
    for (const auto& file : unreadable) {
        EXPECT_EQ(readPresetFile(file, program), ReadOutcome::NotOpened) << file;
        EXPECT_EQ(readBankFile(file, bank), ReadOutcome::NotOpened) << file;
    }
    EXPECT_TRUE(sameProgram(program, kOld));
}

// A bank takes a few kilobytes: anything far larger is refused by its size before it is read,
// and a file with a line far longer than a program's is refused as a whole, whatever came before
// that line.
TEST_P(ProgramFileReader, RefusesFilesAndLinesBeyondTheLimits)
{
    const std::string bankLines = lines({"Tolvaren Preset Bank", kPlainPianoLine, kPlainPianoLine});
    const std::string longest(kMaxProgramLineLength, 'x');
    const struct {
        const char* what;
        std::string bytes;
        std::uintmax_t sparseSize;  // grown with a hole to this size when not 0
        ReadOutcome outcome;
    } cases[] = {
        {"2 GiB of hole after the header", bankLines, std::uintmax_t(2) << 30, ReadOutcome::TooLarge},
        {"one byte over the size", bankLines, kMaxProgramFileSize + 1, ReadOutcome::TooLarge},
        {"one byte over the line", bankLines + longest + "x\n" + kPlainPianoLine, 0, ReadOutcome::TooLarge},
        {"one byte over without a line end", bankLines + longest + "x", 0, ReadOutcome::TooLarge},
        {"the longest line", bankLines + longest + "\r\n", 0, ReadOutcome::Read},
        {"a long header line", longest + "x", 0, ReadOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Program bank[kNumPrograms];
        std::fill(std::begin(bank), std::end(bank), kOld);
        const auto file = folder / "big.qvb";
        writeBytes(file, c.bytes);
        if (c.sparseSize)
            std::filesystem::resize_file(file, c.sparseSize);
        EXPECT_EQ(readBankFile(file, bank), c.outcome);
        Program program = kOld;
        // A size or line refusal comes before the header check, so a preset read reports the same
        // outcome. Only a bank that would read gives WrongHeader here.
        EXPECT_EQ(readPresetFile(file, program), c.outcome == ReadOutcome::Read ? ReadOutcome::WrongHeader : c.outcome);
        EXPECT_TRUE(sameProgram(program, kOld));
        // Program 0's line is valid in every case, yet it stays kOld whenever the file is refused,
        // so a refused bank changes nothing.
        EXPECT_TRUE(sameProgram(bank[0], c.outcome == ReadOutcome::Read ? kPlainPiano : kOld));
        // Program 2's line is either missing or a run of 'x', which is no program, so program 2
        // always keeps kOld.
        EXPECT_TRUE(sameProgram(bank[2], kOld));
    }
}

// Runs both writer and reader tests once per locale.
TOLVAREN_IN_BOTH_LOCALES(ProgramFileReader);

}  // namespace
}  // namespace tolvaren
