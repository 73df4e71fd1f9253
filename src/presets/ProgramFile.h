// Preset files (one program) and bank files (all 99), read and written whole.
#pragma once

#include "engine/Program.h"

#include <filesystem>

namespace tolvaren {

inline constexpr char kPresetHeader[] = "Tolvaren Preset";
inline constexpr char kBankHeader[] = "Tolvaren Preset Bank";

enum class ReadOutcome { NotOpened, WrongHeader, Read };

// Read: the header matched, whatever became of the program lines; a rejected line leaves its
// program as it was. NotOpened and WrongHeader change nothing.
ReadOutcome readPresetFile(const std::filesystem::path& file, Program& program);
ReadOutcome readBankFile(const std::filesystem::path& file, Program (&programs)[kNumPrograms]);

// False when the file could not be saved; an existing file of that name is then left as it was.
bool writePresetFile(const std::filesystem::path& file, const Program& program);
bool writeBankFile(const std::filesystem::path& file, const Program (&programs)[kNumPrograms]);

}  // namespace tolvaren
