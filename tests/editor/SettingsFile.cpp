// The settings file: what is written is read back, writers at the same moment leave a whole
// file, and a file that is junk, missing or no file at all is as good as empty.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/Settings.h"
#include "support/TempFolder.h"

using tolvaren::Settings;
using tolvaren::testing::TempFolder;

namespace {

// Settings creates the missing folders on its first set. A fresh Settings on the same file reads
// back what was written, and the later of two values for one key wins. Reading back "a=b c" shows
// that the first = splits key from value.
TEST(SettingsFile, KeysAreWrittenAndReadBackIntoAFolderMadeForThem)
{
    TempFolder folder;
    const auto file = folder / "not" / "there" / "settings";
    Settings settings(file);
    EXPECT_EQ(settings.get("window-size"), std::nullopt);
    ASSERT_TRUE(settings.set("window-size", "150"));
    ASSERT_TRUE(settings.set("other", "a=b c"));
    ASSERT_TRUE(settings.set("window-size", "200"));
    EXPECT_EQ(Settings(file).get("window-size"), "200");
    EXPECT_EQ(Settings(file).get("other"), "a=b c");
    // A newline in a key or a value would start a new line in the key=value file, so set refuses
    // it and returns false.
    EXPECT_FALSE(settings.set("two\nlines", "x"));
    EXPECT_FALSE(settings.set("key", "two\nlines"));
    // Exactly one entry is in the folder, the settings file: the writes leave no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1)
        << "no temporary file is left";
}

TEST(SettingsFile, JunkAndWhatIsNoFileReadAsNothing)
{
    TempFolder folder;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The binary bytes are given with their length so the leading NUL stays in; the too-large case
    // has a valid line first and still reads as nothing.
    const Case cases[] = {
        {"binary", std::string("\0\xff\xfe=\x01window-size", 16)},
        {"no equals sign", "window-size 150\n"},
        {"no key", "=150\n"},
        {"too large", "window-size=150\n" + std::string(100000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tolvaren::testing::writeBytes(folder / "settings", c.bytes);
        EXPECT_EQ(Settings(folder / "settings").get("window-size"), std::nullopt);
    }
    // CRLF endings are accepted, and junk lines around a valid one are skipped.
    tolvaren::testing::writeBytes(folder / "settings", "junk\r\nwindow-size=175\r\n\xff\xff\n");
    EXPECT_EQ(Settings(folder / "settings").get("window-size"), "175") << "lines around junk count";

    // A folder where the file should be.
    std::filesystem::create_directories(folder / "folder" / "settings");
    // With a folder at the path, get finds nothing and set fails; an empty path fails as well.
    Settings blocked(folder / "folder" / "settings");
    EXPECT_EQ(blocked.get("window-size"), std::nullopt);
    EXPECT_FALSE(blocked.set("window-size", "150"));
    EXPECT_FALSE(Settings({}).set("window-size", "150"));
}

// One reader and four writers run at once, each writer writing its own value 50 times. Every value
// the reader sees must be 100, 125, 150 or 175, never read from a partly written file, and the
// final file holds one line.
TEST(SettingsFile, WritersAtTheSameMomentLeaveAWholeFile)
{
    TempFolder folder;
    const auto file = folder / "settings";
    std::atomic<bool> writing{true};
    std::set<std::string> seen;
    // seen is touched only by the reader until it is joined.
    std::thread reader([&] {
        while (writing)
            if (auto value = Settings(file).get("window-size"))
                seen.insert(*value);
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 50; ++i)
                Settings(file).set("window-size", std::to_string(100 + 25 * w));
        });
    for (std::thread& writer : writers)
        writer.join();
    writing = false;
    reader.join();
    for (const std::string& value : seen)
        EXPECT_TRUE(value == "100" || value == "125" || value == "150" || value == "175") << value;
    const auto last = Settings(file).get("window-size");
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(tolvaren::testing::readBytes(file), "window-size=" + *last + "\n");
}

}  // namespace
