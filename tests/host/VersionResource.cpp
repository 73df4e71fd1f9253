// Windows shows these in the file's properties, and hosts list plug-ins by them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Reads one named value from the string table under block 040904B0. A missing name gives an empty
// string.
std::string versionText(const std::vector<char>& info, const char* name)
{
    char* value = nullptr;
    UINT length = 0;
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
        return {};
    // value points into info, so it is copied into the returned string while info is still alive.
    return value;
}

TEST(VersionResource, NamesTheProductVendorAndVersion)
{
    // A size of zero means the DLL has no version resource.
    DWORD size = GetFileVersionInfoSizeA("Tolvaren.dll", nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA("Tolvaren.dll", 0, size, info.data()));
    EXPECT_EQ(versionText(info, "ProductName"), "Tolvaren");
    EXPECT_EQ(versionText(info, "CompanyName"), "Quillon Software");
    EXPECT_EQ(versionText(info, "ProductVersion"), "1.2.0");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The most significant word carries major 1 in its high half and minor 2 in its low half,
    // matching ProductVersion 1.2.0. The least significant word is zero.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
}

}  // namespace
