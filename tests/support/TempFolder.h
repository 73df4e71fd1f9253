// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace tolvaren::testing {

// Owns one folder under the system temporary directory for its lifetime. It cannot be copied, so
// only one owner removes it.
class TempFolder {
public:
    TempFolder()
    {
        std::random_device entropy;
        // The random number gives each instance its own folder name, so tests running at once are
        // unlikely to share a folder.
        path_ = std::filesystem::temp_directory_path() / ("tolvaren-presets-" + std::to_string(entropy()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The `error_code` form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    // Binary mode writes the bytes exactly, with no line-end translation.
    std::ofstream(file, std::ios::binary) << bytes;
}

// What a line break becomes in a file written in text mode.
#ifdef _WIN32
inline constexpr char kLineEnd[] = "\r\n";
#else
// Tests compare this with what a text-mode write produced.
inline constexpr char kLineEnd[] = "\n";
#endif

}  // namespace tolvaren::testing
