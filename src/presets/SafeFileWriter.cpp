#include "presets/SafeFileWriter.h"

#include <fstream>
#include <string>
#include <system_error>

namespace tolvaren {

namespace fs = std::filesystem;

namespace {

// A short name, so that a path at the platform's length limit still has room for it.
fs::path unusedNameBeside(const fs::path& target)
{
    std::error_code error;
    for (int n = 0;; ++n) {
        fs::path candidate = target.parent_path() / ("~tv" + std::to_string(n) + ".tmp");
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found)
            return candidate;
        if (error)
            return {};
    }
}

// A link is followed, so that the file it points to gets the new content and the link stays.
fs::path resolvedTarget(const fs::path& target)
{
    std::error_code error;
    if (!fs::is_symlink(target, error))
        return target;
    fs::path resolved = fs::weakly_canonical(target, error);
    return error ? fs::path() : resolved;
}

}  // namespace

bool writeFileSafely(const fs::path& target, const std::function<void(std::ostream&)>& writeContent)
{
    const fs::path destination = resolvedTarget(target);
    if (destination.empty())
        return false;

    std::error_code error;
    const fs::file_status existing = fs::status(destination, error);
    const bool replacing = fs::exists(existing);
    if (replacing) {
        // Only a regular file is replaced, and only one that could have been opened for
        // writing in place: a folder or a read-only file stays what it is.
        if (!fs::is_regular_file(existing) || !std::ofstream(destination, std::ios::app))
            return false;
    }

    const fs::path temporary = unusedNameBeside(destination);
    if (temporary.empty())
        return false;
    {
        std::ofstream stream(temporary);
        if (!stream)
            return false;
        writeContent(stream);
        stream.close();
        if (!stream) {
            fs::remove(temporary, error);
            return false;
        }
    }
    if (replacing)
        fs::permissions(temporary, existing.permissions(), error);
    fs::rename(temporary, destination, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace tolvaren
