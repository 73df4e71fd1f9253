#include "presets/ProgramFile.h"

#include "presets/ProgramLine.h"
#include "presets/SafeFileWriter.h"

#include <fstream>
#include <string>
#include <system_error>

namespace tolvaren {

namespace {

// Opened in binary mode so that CR LF and LF end a line alike on every platform, while a lone
// CR stays part of its line. Only regular files are read: a folder, a device or a pipe chosen
// in the dialog could not be opened as a preset, and a pipe or an endless device would block.
class LineReader {
public:
    explicit LineReader(const std::filesystem::path& file)
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            stream_.open(file, std::ios::binary);
    }

    bool opened() const { return stream_.is_open(); }

    // False at the end of the file; a last line without a line break still counts.
    bool next(std::string& line)
    {
        if (!std::getline(stream_, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

    bool headerIs(const char* header)
    {
        std::string line;
        next(line);
        return line == header;
    }

private:
    std::ifstream stream_;
};

// Lines after the header are handed on only when the file opened and its header matched.
template <typename ReadLines>
ReadOutcome readFile(const std::filesystem::path& file, const char* header, ReadLines readLines)
{
    LineReader reader(file);
    if (!reader.opened())
        return ReadOutcome::NotOpened;
    if (!reader.headerIs(header))
        return ReadOutcome::WrongHeader;
    readLines(reader);
    return ReadOutcome::Read;
}

}  // namespace

ReadOutcome readPresetFile(const std::filesystem::path& file, Program& program)
{
    return readFile(file, kPresetHeader, [&](LineReader& reader) {
        std::string line;
        reader.next(line);
        readProgramLine(line, program);
    });
}

ReadOutcome readBankFile(const std::filesystem::path& file, Program (&programs)[kNumPrograms])
{
    return readFile(file, kBankHeader, [&](LineReader& reader) {
        std::string line;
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
