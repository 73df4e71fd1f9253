#include "presets/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tolvaren {

namespace {

constexpr int kSignificantDigits = 6;
constexpr int kMinExponentDigits = 3;

// "%g" drops trailing zeros of the fraction and a point left without digits.
std::string_view withoutTrailingZeros(std::string_view number)
{
    if (number.find('.') == std::string_view::npos)
        return number;
    number.remove_suffix(number.size() - 1 - number.find_last_not_of('0'));
    if (number.back() == '.')
        number.remove_suffix(1);
    return number;
}

int exponentOf(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool isCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// from_chars leaves the value alone when it does not fit a double; atof gives infinity for a
// number too large and zero for one too small. Which of the two it is follows from the decimal
// order of magnitude of the number's text.
double outOfRangeValue(std::string_view number)
{
    const size_t n = number.size();
    size_t i = 0;
    long long order = 0;
    while (i < n && number[i] == '0')
        ++i;
    for (; i < n && isDigit(number[i]); ++i)
        ++order;
    if (i < n && number[i] == '.') {
        ++i;
        if (order == 0)
            for (; i < n && number[i] == '0'; ++i)
                --order;
        while (i < n && isDigit(number[i]))
            ++i;
    }
    if (i < n && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < n && number[i] == '-';
        if (i < n && (number[i] == '-' || number[i] == '+'))
            ++i;
        long long exponent = 0;
        for (; i < n && isDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        order += negative ? -exponent : exponent;
    }
    return order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

std::string formatValue(double value)
{
    char scientific[64];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                       std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(scientific, written.ptr - scientific);
    const size_t e = text.find('e');
    if (e == std::string_view::npos)
        return std::string(text);  // infinity and not-a-number have no exponent

    const bool negativeExponent = text[e + 1] == '-';
    const int magnitude = exponentOf(text.substr(e + 2));
    const int exponent = negativeExponent ? -magnitude : magnitude;

    if (exponent >= -4 && exponent < kSignificantDigits) {
        char plain[64];
        const auto end = std::to_chars(plain, plain + sizeof plain, value, std::chars_format::fixed,
                                       kSignificantDigits - 1 - exponent);
        return std::string(withoutTrailingZeros(std::string_view(plain, end.ptr - plain)));
    }

    std::string result(withoutTrailingZeros(text.substr(0, e)));
    result += 'e';
    result += negativeExponent ? '-' : '+';
    const std::string exponentDigits = std::to_string(magnitude);
    result.append(kMinExponentDigits - std::min<int>(kMinExponentDigits, exponentDigits.size()), '0');
    result += exponentDigits;
    return result;
}

double parseValue(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::string_view number = text.substr(i);
    // from_chars would take a second sign of its own; atof takes only one.
    if (number.empty() || number.front() == '-')
        return 0.0;

    double value = 0.0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
    if (parsed.ec == std::errc::result_out_of_range)
        value = outOfRangeValue(number.substr(0, parsed.ptr - number.data()));
    else if (parsed.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

}  // namespace tolvaren
