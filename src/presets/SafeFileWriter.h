// Saving that never costs the user the file already there.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

namespace tolvaren {

// Writes the content in text mode to a new file beside the target and moves it over the
// target only once it was written and closed without error. False when that did not succeed;
// the target is then untouched and the new file removed.
bool writeFileSafely(const std::filesystem::path& target,
                     const std::function<void(std::ostream&)>& writeContent);

}  // namespace tolvaren
