#include "presets/ProgramFile.h"

#include "presets/ProgramLine.h"
#include "presets/SafeFileWriter.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace tolvaren {

namespace {

// The whole file is taken in before a line is handed on, so that a file refused for its size
// changes nothing. Read in binary mode so that CR LF and LF end a line alike on every platform,
// while a lone CR stays part of its line. Only regular files are read: a folder, a device or a
// pipe chosen in the dialog could not be opened as a preset, and a pipe or an endless device
// would block.
class LineReader {
public:
    explicit LineReader(const std::filesystem::path& file) { outcome_ = load(file); }

    // Read when the whole file was taken in, else why not.
    ReadOutcome outcome() const { return outcome_; }

    // False at the end of the file; a last line without a line break still counts.
    bool next(std::string_view& line)
    {
        if (position_ >= text_.size())
            return false;
        const size_t end = std::min(text_.find('\n', position_), text_.size());
        line = std::string_view(text_).substr(position_, end - position_);
        position_ = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }

    bool headerIs(const char* header)
    {
        std::string_view line;
        next(line);
        return line == header;
    }

private:
    ReadOutcome load(const std::filesystem::path& file)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            return ReadOutcome::NotOpened;
        std::ifstream stream(file, std::ios::binary | std::ios::ate);
        if (!stream.is_open())
            return ReadOutcome::NotOpened;
        // Refused by the size it has before a byte is read, and by what it holds should it
        // grow meanwhile.
        const std::streamoff size = stream.tellg();
        if (size < 0)
            return ReadOutcome::NotOpened;
        if (static_cast<std::uintmax_t>(size) > kMaxProgramFileSize)
            return ReadOutcome::TooLarge;
        stream.seekg(0);
        char buffer[4096];
        while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
            text_.append(buffer, static_cast<size_t>(stream.gcount()));
            if (text_.size() > kMaxProgramFileSize)
                return ReadOutcome::TooLarge;
        }
        for (std::string_view line; next(line);)
            if (line.size() > kMaxProgramLineLength)
                return ReadOutcome::TooLarge;
        position_ = 0;
        return ReadOutcome::Read;
    }

    std::string text_;
    size_t position_ = 0;
    ReadOutcome outcome_;
};

// Lines after the header are handed on only when the file was taken in and its header matched.
template <typename ReadLines>
ReadOutcome readFile(const std::filesystem::path& file, const char* header, ReadLines readLines)
{
    LineReader reader(file);
    if (reader.outcome() != ReadOutcome::Read)
        return reader.outcome();
    if (!reader.headerIs(header))
        return ReadOutcome::WrongHeader;
    readLines(reader);
    return ReadOutcome::Read;
}

}  // namespace

ReadOutcome readPresetFile(const std::filesystem::path& file, Program& program)
{
    return readFile(file, kPresetHeader, [&](LineReader& reader) {
        std::string_view line;
        reader.next(line);
        readProgramLine(line, program);
    });
}

ReadOutcome readBankFile(const std::filesystem::path& file, Program (&programs)[kNumPrograms])
{
    return readFile(file, kBankHeader, [&](LineReader& reader) {
        std::string_view line;
        for (int i = 0; i < kNumPrograms && reader.next(line); ++i)
            readProgramLine(line, programs[i]);
    });
}

bool writePresetFile(const std::filesystem::path& file, const Program& program)
{
    return writeFileSafely(file, [&](std::ostream& stream) {
        stream << kPresetHeader << '\n';
        writeProgramLine(program, stream);
    });
}

bool writeBankFile(const std::filesystem::path& file, const Program (&programs)[kNumPrograms])
{
    return writeFileSafely(file, [&](std::ostream& stream) {
        stream << kBankHeader << '\n';
        for (const Program& program : programs)
            writeProgramLine(program, stream);
    });
}

}  // namespace tolvaren
