/*
 * Cleans a program name one character at a time: decode reads one UTF-8 sequence or flags a bad
 * lead byte, and cleanProgramName keeps, drops or re-encodes each character.
 */
#include "engine/ProgramName.h"

#include <cstdint>

namespace tolvaren {

namespace {

// One character from text: its code point and how many bytes it took; a byte that starts no
// valid character answers -1 with one byte taken.
struct Decoded {
    int32_t codePoint;
    int length;
};

Decoded decode(const unsigned char* text)
{
    const unsigned char first = text[0];
    if (first < 0x80)
        return {first, 1};
    // Lead bytes from 0x80 to 0xC1 get length 0: continuation bytes, and 0xC0 and 0xC1, which
    // could only begin overlong forms.
    int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4)
        return {-1, 1};
    // Keeps the lead byte's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    int32_t codePoint = first & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // A terminating zero fails this test, so decoding never reads past the end of text.
        if ((text[i] & 0xC0) != 0x80)
            return {-1, 1};
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    static constexpr int32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF)
        return {-1, 1};
    return {codePoint, length};
}

bool isControl(int32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

bool isSurrogate(int32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

int encode(int32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    // Only the Latin-1 reading of a stray byte is encoded here: two bytes.
    out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
    out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
}

}  // namespace

void cleanProgramName(const char* text, char* name)
{
    // A null text gives an empty name.
    const auto* in = reinterpret_cast<const unsigned char*>(text ? text : "");
    int used = 0;
    while (*in) {
        Decoded next = decode(in);
        char bytes[4];
        int length = 0;
        if (next.codePoint >= 0) {
            if (!isControl(next.codePoint) && !isSurrogate(next.codePoint)) {
                for (int i = 0; i < next.length; ++i)
                    bytes[i] = static_cast<char>(in[i]);
                length = next.length;
            }
        } else if (*in >= 0xA0) {
            // A stray 0xE9 becomes C3 A9. Stray bytes 0x80 to 0x9F are dropped, as they would be
            // C1 controls.
            length = encode(*in, bytes);
        }
        if (used + length > kProgramNameLength)
            break;
        for (int i = 0; i < length; ++i)
            name[used++] = bytes[i];
        in += next.length;
    }
    // used never exceeds kProgramNameLength, so the terminator fits the buffer.
    name[used] = 0;
}

}  // namespace tolvaren
