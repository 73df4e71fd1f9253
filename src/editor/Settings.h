// The user's own settings of the window, kept across sessions and hosts in one small file of
// "key=value" lines. Every write replaces the whole file at once, so a reader (or another
// instance writing at the same moment) only ever sees a whole file; a file that cannot be read
// or makes no sense counts as empty.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolvaren {

class Settings {
public:
    // The settings file of the user: $XDG_CONFIG_HOME/tolvaren/settings, else
    // ~/.config/tolvaren/settings; %APPDATA%\Tolvaren\settings on Windows. Empty when the
    // environment names no such folder.
    static std::filesystem::path userFile();

    explicit Settings(std::filesystem::path file) : file(std::move(file)) {}

    std::optional<std::string> get(const std::string& key) const;
    // Sets one key and keeps the others, making the folder where it is missing; false when the
    // file could not be written.
    bool set(const std::string& key, const std::string& value) const;

private:
    std::filesystem::path file;
};

}  // namespace tolvaren
