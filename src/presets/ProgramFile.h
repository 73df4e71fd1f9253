// Preset files (one program) and bank files (all 99), read and written whole.
#pragma once

#include "engine/Program.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace tolvaren {

inline constexpr char kPresetHeader[] = "Tolvaren Preset";
inline constexpr char kBankHeader[] = "Tolvaren Preset Bank";

// A bank of 99 programs takes a few kilobytes and a program line about a hundred bytes. A file
// or a line far beyond that is none of ours, and reading it whole would hold the window's
// thread and the host's memory for as long as it took.
inline constexpr std::uintmax_t kMaxProgramFileSize = 1 << 20;
inline constexpr std::size_t kMaxProgramLineLength = 4096;

enum class ReadOutcome { NotOpened, TooLarge, WrongHeader, Read };

// Read: the header matched, whatever became of the program lines; a rejected line leaves its
// program as it was. TooLarge: the file is longer than kMaxProgramFileSize, or one of its lines
// (without its line end) than kMaxProgramLineLength. NotOpened, TooLarge and WrongHeader change
// nothing.
ReadOutcome readPresetFile(const std::filesystem::path& file, Program& program);
ReadOutcome readBankFile(const std::filesystem::path& file, Program (&programs)[kNumPrograms]);

// False when the file could not be saved; an existing file of that name is then left as it was.
bool writePresetFile(const std::filesystem::path& file, const Program& program);
bool writeBankFile(const std::filesystem::path& file, const Program (&programs)[kNumPrograms]);

}  // namespace tolvaren
