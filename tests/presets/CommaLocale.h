// Runs a test in the "C" locale and again in one that writes "3,5", so that file texts are
// shown not to follow the user's locale.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace tolvaren::testing {

// Classic leaves the process as it is; CommaDecimal switches it to a locale whose decimal point is
// a comma.
enum class TestLocale { Classic, CommaDecimal };

inline const char* localeName(const ::testing::TestParamInfo<TestLocale>& info)
{
    return info.param == TestLocale::Classic ? "ClassicLocale" : "CommaDecimalLocale";
}

class LocaleTest : public ::testing::TestWithParam<TestLocale> {
protected:
    void SetUp() override
    {
        if (GetParam() == TestLocale::Classic)
            return;
        // The names are tried in order, and the first one that setlocale accepts is kept.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_ALL, name)) {
#ifndef _WIN32
                // Off Windows the C++ global locale follows too, so streams see the comma as well.
                std::locale::global(std::locale(name));
#endif
                break;
            }
        }
        // If no name was accepted, the test fails here instead of quietly running in the classic
        // locale.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",")
            << "no comma-decimal locale installed (scripts/setup.sh generates de_DE.UTF-8)";
    }

    void TearDown() override
    {
        // Both the C and C++ locales are reset, whichever case ran, so later tests start classic.
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
};

// Instantiates a LocaleTest-based suite once per locale, naming the runs through localeName.
#define TOLVAREN_IN_BOTH_LOCALES(Suite)                                                        \
    INSTANTIATE_TEST_SUITE_P(Locales, Suite,                                                   \
                             ::testing::Values(::tolvaren::testing::TestLocale::Classic,       \
                                               ::tolvaren::testing::TestLocale::CommaDecimal), \
                             ::tolvaren::testing::localeName)

}  // namespace tolvaren::testing
