#include "presets/ProgramLine.h"

#include "engine/ProgramName.h"
#include "host/RelaxedAtomic.h"
#include "presets/NumberText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace tolvaren {

void writeProgramLine(const Program& program, std::ostream& stream)
{
    // The bank's values are the live parameters: a host thread may write them meanwhile, and
    // the audio thread reads them.
    for (const float& value : program.params)
        stream << formatValue(relaxedLoad(value)) << ' ';
    // A line break in a name would end the line early and shift every later program of a bank
    // by one at reload, so no control character reaches the file.
    const size_t length = strnlen(program.name, kProgramNameLength);
    std::transform(program.name, program.name + length, std::ostreambuf_iterator<char>(stream),
                   [](char c) { return static_cast<unsigned char>(c) < ' ' ? ' ' : c; });
    stream << '\n';
}

void readProgramLine(std::string_view line, Program& program)
{
    // Only a single space separates: two in a row enclose an empty token, and a tab is part of
    // its token. A final space ends the last token without starting another.
    std::string_view values[kNumParams];
    int count = 0;
    size_t position = 0;
    while (count < kNumParams && position < line.size()) {
        const size_t space = line.find(' ', position);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        values[count++] = line.substr(position, end - position);
        position = end == line.size() ? end : end + 1;
    }
    if (count < kNumParams)
        return;

    // The name is every further token joined by single spaces, which keeps inner runs of
    // spaces and loses only the line's final space.
    std::string_view name = line.substr(position);
    if (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);

    for (int i = 0; i < kNumParams; ++i)
        relaxedStore(program.params[i], static_cast<float>(parseValue(values[i])));
    std::fill(std::begin(program.name), std::end(program.name), '\0');
    cleanProgramName(std::string(name).c_str(), program.name);
}

}  // namespace tolvaren
