/*
 * Exercises writeFileSafely, which takes a target path and a callback that fills an output stream,
 * and reports with a bool whether the target now holds what the callback wrote. Each test works in
 * its own TempFolder and checks both the bytes on disk and, through entriesOf, that no other file
 * is left behind. On failure (an unusable target, a stream in a bad state, or a write cut short by
 * a POSIX file-size limit) the earlier file must stay as it was. On POSIX it also checks that
 * writing through a symbolic link replaces the linked file and keeps its mode.
 */
#include "presets/SafeFileWriter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace tolvaren {
namespace {

using testing::kLineEnd;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

namespace fs = std::filesystem;

bool writeText(const fs::path& file, const std::string& text)
{
    return writeFileSafely(file, [&](std::ostream& stream) { stream << text; });
}

// Only the target may be left in the folder: no temporary file survives, success or not.
std::vector<fs::path> entriesOf(const fs::path& folder)
{
    // Only file names are kept, so the result compares directly with a list such as {"a.qvp"}.
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.push_back(entry.path().filename());
    return entries;
}

TEST(SafeFileWriter, ReplacesAnExistingFileWithTheNewContent)
{
    TempFolder folder;
    writeBytes(folder / "a.qvp", "old");
    ASSERT_TRUE(writeText(folder / "a.qvp", "new\n"));
    // The newline written comes back as kLineEnd, so the file gets the platform's line ending
    // where the stream got '\n'.
    EXPECT_EQ(readBytes(folder / "a.qvp"), std::string("new") + kLineEnd);
    EXPECT_EQ(entriesOf(folder.path()), std::vector<fs::path>{"a.qvp"});
}

TEST(SafeFileWriter, FailsWithoutTouchingWhatIsThere)
{
    TempFolder folder;
    // A folder in place of the target, holding a file that must survive the refused write.
    fs::create_directory(folder / "folder.qvp");
    writeBytes(folder / "folder.qvp" / "inside", "kept");
    EXPECT_FALSE(writeText(folder / "folder.qvp", "new"));
    EXPECT_EQ(readBytes(folder / "folder.qvp" / "inside"), "kept");
    EXPECT_FALSE(writeText(folder / "no such folder" / "a.qvp", "new"));
    // Neither refused write left a temporary file, and the missing folder was not created.
    EXPECT_EQ(entriesOf(folder.path()), std::vector<fs::path>{"folder.qvp"});
}

TEST(SafeFileWriter, UsesPathsOutsideAscii)
{
    TempFolder folder;
    // u8path reads the literal as UTF-8, so every platform builds the same name.
    const fs::path file = folder / fs::u8path(u8"Kl\u00e4nge \u266a \u00e9t\u00e9.qvp");
    ASSERT_TRUE(writeText(file, "x\n"));
    EXPECT_EQ(readBytes(file), std::string("x") + kLineEnd);
}

TEST(SafeFileWriter, KeepsThePreviousFileWhenTheStreamReportsAFailure)
{
    TempFolder folder;
    writeBytes(folder / "a.qvp", "previous");
    EXPECT_FALSE(writeFileSafely(folder / "a.qvp", [](std::ostream& stream) {
        stream << "half a file";
        // badbit is set after part of the text went out, so the writer has to look at the stream's
        // state and report failure instead of keeping half a file.
        stream.setstate(std::ios::badbit);
    }));
    EXPECT_EQ(readBytes(folder / "a.qvp"), "previous");
    EXPECT_EQ(entriesOf(folder.path()), std::vector<fs::path>{"a.qvp"});
}

// Bytes that are no UTF-8 on Linux, a lone surrogate on Windows: a file system either takes
// the name, and then the file reads back, or refuses it, and then nothing is left behind.
TEST(SafeFileWriter, TakesOrRefusesNamesOutsideThePlatformEncodingCleanly)
{
    TempFolder folder;
#ifdef _WIN32
    const fs::path file = folder / std::wstring(L"bad \xD800 name.qvp");
#else
    const fs::path file = folder / "bad \xff\xfe name.qvp";
#endif
    // Either outcome passes, but a refusal must leave the folder empty, without even the temporary
    // file.
    if (writeText(file, "x\n"))
        EXPECT_EQ(readBytes(file), std::string("x") + kLineEnd);
    else
        EXPECT_TRUE(fs::is_empty(folder.path()));
}

#ifndef _WIN32
TEST(SafeFileWriter, WritesThroughALinkIntoTheFileItPointsTo)
{
    TempFolder folder;
    writeBytes(folder / "real.qvp", "old");
    // Narrowed to owner read and write so that the final check shows whether the replaced file
    // kept its mode.
    fs::permissions(folder / "real.qvp", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.qvp", folder / "link.qvp");
    ASSERT_TRUE(writeText(folder / "link.qvp", "new"));
    // The link itself must not have been replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(folder / "link.qvp"));
    EXPECT_EQ(readBytes(folder / "real.qvp"), "new");
    EXPECT_EQ(fs::status(folder / "real.qvp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The process may not grow any file past a few bytes, so the write really fails part-way, as
// on a full disk, even for root.
class FileSizeLimit {
public:
    // Saves the current limits first so the destructor can restore them.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered; the hard limit stays, so the saved soft limit can be set
        // again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int);
};

TEST(SafeFileWriter, KeepsThePreviousFileWhenTheWriteFails)
{
    TempFolder folder;
    writeBytes(folder / "bank.qvb", "previous bank");
    // Declared outside the block so the limit is lifted before the file is read back.
    bool saved;
    {
        FileSizeLimit limit(64);
        // 100000 bytes against a 64-byte limit, so the write fails partway through the data rather
        // than when the file is opened.
        saved = writeText(folder / "bank.qvb", std::string(100000, 'x'));
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(folder / "bank.qvb"), "previous bank");
    EXPECT_EQ(entriesOf(folder.path()), std::vector<fs::path>{"bank.qvb"});
}
#endif

}  // namespace
}  // namespace tolvaren
