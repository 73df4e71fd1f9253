// Any bytes as a preset file and as a bank file. Reading must never fail in any other way
// than its outcomes say, a file is refused as too large exactly when it or one of its lines is, and
// what was read must survive saving: write, read and write again gives the same line for every
// program, unless its name ends in what is written as a space.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/Bank.h"
#include "presets/ProgramFile.h"
#include "presets/ProgramLine.h"

using namespace tolvaren;

namespace {

// The readers take a file: each input is written to one, which is removed again after use.
std::filesystem::path inputFile()
{
    // In memory where the system offers it: a disk file system flushes a file replaced by
    // truncation, which would slow every input to a crawl.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return folder / ("tolvaren-fuzz-program-file-" + std::to_string(getpid()));
}

// The writer puts a control character as a space, and a line that ends in a space loses it
// when read, by the format's definition.
bool keepsItsName(const Program& program)
{
    const size_t length = strnlen(program.name, kProgramNameLength);
    return length == 0 || static_cast<unsigned char>(program.name[length - 1]) > ' ';
}

std::string lineOf(const Program& program)
{
    std::ostringstream stream;
    writeProgramLine(program, stream);
    return stream.str();
}

// Saved, read back and saved again, a program's line stays the same. Only the programs the
// input changed are tried: the others would only repeat the same work on every input.
void checkRoundTrip(const Program (&bank)[kNumPrograms], const Program (&factory)[kNumPrograms])
{
    for (int i = 0; i < kNumPrograms; ++i) {
        if (std::memcmp(&bank[i], &factory[i], sizeof(Program)) == 0 || !keepsItsName(bank[i]))
            continue;
        const std::string written = lineOf(bank[i]);
        Program again = factory[i];
        readProgramLine(std::string_view(written).substr(0, written.size() - 1), again);
        if (lineOf(again) != written)
            std::abort();
    }
}

bool tooLarge(const uint8_t* data, size_t size)
{
    if (size > kMaxProgramFileSize)
        return true;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(text.size(), line.size() + 1));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxProgramLineLength)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path input = inputFile();
    {
        std::ofstream stream(input, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static Program factory[kNumPrograms];
    static Program bank[kNumPrograms];
    initializeBank(factory);
    std::memcpy(bank, factory, sizeof bank);
    const ReadOutcome preset = readPresetFile(input, bank[0]);
    const ReadOutcome banked = readBankFile(input, bank);
    std::filesystem::remove(input);
    if (preset == ReadOutcome::NotOpened || banked == ReadOutcome::NotOpened)
        std::abort();
    const bool refused = tooLarge(data, size);
    if ((preset == ReadOutcome::TooLarge) != refused || (banked == ReadOutcome::TooLarge) != refused)
        std::abort();
    checkRoundTrip(bank, factory);
    return 0;
}
