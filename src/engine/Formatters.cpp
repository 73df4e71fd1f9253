/*
 * Turns a stored value into its display text: unit clamps it to 0..1, each formatter maps that to
 * its parameter's scale, and the result is written into the caller's kDisplayTextSize-byte buffer.
 * For example, formatBipolar(0.75) gives "+50.0", and formatVoices(1) gives "32 voices".
 */
#include "engine/Formatters.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tolvaren {

namespace {

// Values outside 0..1 would give texts longer than a host's buffer.
double unit(float value)
{
    // Written as a negated test so that NaN also becomes 0.
    if (!(value >= 0.0f))
        return 0.0;
    return value > 1.0f ? 1.0 : value;
}

// One decimal, "." whatever the host's locale, with an optional sign and suffix.
void writeOneDecimal(double x, const char* prefix, const char* suffix, char* text)
{
    char* out = text;
    for (const char* p = prefix; *p;)
        *out++ = *p++;
    // Fixed notation with one decimal; the output may not run past kDisplayTextSize bytes from the
    // start of text.
    out = std::to_chars(out, text + kDisplayTextSize, x, std::chars_format::fixed, 1).ptr;
    for (const char* p = suffix; *p;)
        *out++ = *p++;
    *out = 0;
}

}  // namespace

void formatBipolar(float value, char* text)
{
    double x = unit(value) * 200 - 100;
    writeOneDecimal(x, x > 0 ? "+" : "", "", text);
}

void formatPercent(float value, char* text) { writeOneDecimal(unit(value) * 100, "", "", text); }

void formatCentsOffset(float value, char* text)
{
    double x = unit(value) * 100 - 50;
    writeOneDecimal(x, x > 0 ? "+" : "", " ct", text);
}

void formatRandomCents(float value, char* text)
{
    double v = unit(value);
    // Quadratic: 0.5 shows "12.5 ct" and 1 shows "50.0 ct".
    writeOneDecimal(v * 50 * v, "", " ct", text);
}

void formatVoices(float value, char* text)
{
    // 0 maps to 8 voices; 1 gives -24.9, which truncates to -24, so 32 voices.
    int voices = 8 - static_cast<int>(unit(value) * -24.9);
    char* out = std::to_chars(text, text + kDisplayTextSize, voices).ptr;
    // Eight bytes: the seven characters of " voices" and the terminator.
    std::memcpy(out, " voices", 8);
}

void formatStereo(float value, char* text) { writeOneDecimal(unit(value) * 200, "", "", text); }

}  // namespace tolvaren
