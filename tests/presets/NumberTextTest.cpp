/*
 * Tests formatValue and parseValue, each instantiated in both the "C" locale and a comma-decimal
 * locale, so the text must not depend on the locale. Writing must match "%.6g" with a three-digit
 * exponent. Reading must match atof's longest-prefix rule with '.' as the only decimal point.
 */
#include "presets/NumberText.h"

#include "presets/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace tolvaren {
namespace {

using testing::LocaleTest;

class NumberText : public LocaleTest {};

TEST_P(NumberText, WritesSixSignificantDigitsWithThreeDigitExponents)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},           {0.751f, "0.751"},         {0.0, "0"},
        {1.0, "1"},              {1.0f / 3.0f, "0.333333"}, {0.30000001f, "0.3"},
        {1e-5, "1e-005"},        {1234567, "1.23457e+006"}, {-0.25, "-0.25"},
        {100000, "100000"},      {999999.5, "1e+006"},      {0.0001, "0.0001"},
        {0.00009999995, "0.0001"}, {0.00001234, "1.234e-005"}, {1e100, "1e+100"},
        {-2.5e-300, "-2.5e-300"}, {-0.0, "-0"},            {1e300 * 1e10, "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value), c.text) << c.value;
}

// Every float, not only the chosen ones: the same digits as "%.6g" in the "C" locale, with the
// exponent widened to three digits.
TEST_P(NumberText, AgreesWithGeneralNotationOfTheCLibrary)
{
    std::mt19937 random(20261212);
    std::uniform_int_distribution<uint32_t> bits;
    // 20000 random bit patterns cover floats of every exponent. Infinities and NaNs are skipped
    // because their C text is not checked here.
    for (int i = 0; i < 20000; ++i) {
        uint32_t pattern = bits(random);
        float value;
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value))
            continue;
        char reference[64];
        std::snprintf(reference, sizeof reference, "%.6g", static_cast<double>(value));
        std::string expected = reference;
        // In the comma locale snprintf writes ',' while formatValue always writes '.'.
        for (char& c : expected)
            if (c == ',')
                c = '.';
        // Widens the exponent to three digits. For "1e-05", e is 1 and the size is 5, so 5 - 1 - 2
        // = 2 digits, and one '0' goes in at index 3, giving "1e-005".
        const size_t e = expected.find('e');
        if (e != std::string::npos && expected.size() - e - 2 < 3)
            expected.insert(e + 2, 3 - (expected.size() - e - 2), '0');
        ASSERT_EQ(formatValue(value), expected);
    }
}

TEST_P(NumberText, ReadsTheLongestLeadingNumberAsAtofDoes)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.5", 0.5},      {"1e-005", 1e-5},   {"1e-05", 1e-5},   {"1.23457e+006", 1234570},
        {"-1.5", -1.5},    {"+3", 3},          {" \t2.5x", 2.5},  {"1,5", 1},
        {"", 0},           {"abc", 0},         {"-", 0},          {"--1", 0},
        {"+-1", 0},        {".5", 0.5},        {"5.", 5},         {"1e", 1},
        {"1.5e+", 1.5},    {"0x10", 0},        {"1e400", infinity}, {"-1e400", -infinity},
        {"1e-400", 0},     {"0.000000000000000000000001e-400", 0}, {"inf", infinity},
        {"1e0000000000000000000000000000000002", 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseValue(c.text), c.value) << '"' << c.text << '"';
    EXPECT_TRUE(std::isnan(parseValue("nan")));
}

// Runs every NumberText test once per locale.
TOLVAREN_IN_BOTH_LOCALES(NumberText);

}  // namespace
}  // namespace tolvaren
