/*
 * Keeps the settings as sorted key=value lines. Each get reads and parses the whole file afresh.
 * Each set reads it, changes one entry, writes every entry to a uniquely named temporary file
 * beside it and renames that over the file.
 */
#include "editor/Settings.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tolvaren {

namespace {

// Small on purpose: anything larger is no file of ours.
constexpr std::streamsize kLargestFile = 64 * 1024;

using Entries = std::map<std::string, std::string>;

Entries readEntries(const std::filesystem::path& file)
{
    Entries entries;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return entries;
    // Reads one byte past the limit, so a file larger than 64 KiB is recognised and treated as
    // empty rather than cut short.
    std::string text(static_cast<size_t>(kLargestFile) + 1, '\0');
    stream.read(text.data(), kLargestFile + 1);
    if (stream.gcount() > kLargestFile)
        return entries;
    text.resize(static_cast<size_t>(stream.gcount()));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        // The key runs to the first '=' and the value is the rest, so "a=b=c" gives key "a" and
        // value "b=c". Lines without '=' or starting with it are skipped, and a key seen twice
        // keeps its last value.
        entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

// A name no other writer picks: the process, a random number and a count.
std::string temporaryName()
{
    static std::atomic<unsigned> count{0};
    std::random_device entropy;
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    return ".settings-" + std::to_string(process) + "-" + std::to_string(entropy()) + "-" +
           std::to_string(count++);
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to)
{
#ifdef _WIN32
    // Another writer's replacement may hold the file for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Makes up to 20 tries 1 ms apart; write-through asks the system to finish the move on
        // disk before returning.
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        Sleep(1);
    }
    return false;
#else
    std::error_code error;
    // POSIX rename replaces an existing target in one step, so readers only ever see a whole file.
    std::filesystem::rename(from, to, error);
    return !error;
#endif
}

std::filesystem::path fromEnvironment(const char* name)
{
#ifdef _WIN32
    wchar_t value[MAX_PATH + 1];
    std::wstring wide(name, name + std::char_traits<char>::length(name));
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), value, MAX_PATH + 1);
    // Zero means unset or empty. A length above MAX_PATH is the size the value would need, so a
    // value that does not fit counts as absent.
    if (length == 0 || length > MAX_PATH)
        return {};
    return std::filesystem::path(std::wstring(value, length));
#else
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
#endif
}

}  // namespace

std::filesystem::path Settings::userFile()
{
#ifdef _WIN32
    const std::filesystem::path appData = fromEnvironment("APPDATA");
    return appData.is_absolute() ? appData / "Tolvaren" / "settings" : std::filesystem::path();
#else
    const std::filesystem::path config = fromEnvironment("XDG_CONFIG_HOME");
    if (config.is_absolute())
        return config / "tolvaren" / "settings";
    const std::filesystem::path home = fromEnvironment("HOME");
    return home.is_absolute() ? home / ".config" / "tolvaren" / "settings" : std::filesystem::path();
#endif
}

std::optional<std::string> Settings::get(const std::string& key) const
{
    if (file.empty())
        return std::nullopt;
    Entries entries = readEntries(file);
    auto found = entries.find(key);
    if (found == entries.end())
        return std::nullopt;
    return found->second;
}

bool Settings::set(const std::string& key, const std::string& value) const
{
    // Refuses keys with '=' and any line break in key or value, since such an entry would not read
    // back the same.
    if (file.empty() || key.empty() || key.find_first_of("=\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
        return false;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    Entries entries = readEntries(file);
    entries[key] = value;
    const std::filesystem::path temporary = file.parent_path() / temporaryName();
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& [name, text] : entries)
            stream << name << '=' << text << '\n';
        // Flushing before the check makes a failed write show in the stream state. The partial
        // temporary file is then removed and the settings file stays as it was.
        stream.flush();
        if (!stream) {
            stream.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    if (replace(temporary, file))
        return true;
    std::filesystem::remove(temporary, error);
    return false;
}

}  // namespace tolvaren
