// Numbers in preset and bank files: the same bytes on every platform and in every locale.
#pragma once

#include <string>
#include <string_view>

namespace tolvaren {

// Six significant digits in the notation C's "%g" would choose, but always with "." as the
// decimal point and an exponent of at least three digits ("1e-005"), so that a file saved on
// one machine is byte-identical to the same file saved on any other.
std::string formatValue(double value);

// The longest leading decimal number of the text, as atof converts it in the "C" locale:
// leading white space skipped, any number of exponent digits, 0 when there is no number.
double parseValue(std::string_view text);

}  // namespace tolvaren
