/*
 * Reads the sequence length from the lead byte's top bits and folds in six bits per continuation
 * byte; malformed input consumes one byte, so decoding resumes at the very next one.
 */
#include "platform/foundation/Utf8.h"

namespace lumora {

Utf8Char decodeUtf8At(std::string_view text, size_t at)
{
    constexpr Utf8Char bad{0xFFFD, 1};
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The lead byte is read before any length check, so `at` must be below text.size().
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    size_t length;
    char32_t value, minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return bad;
    }
    if (at + length > text.size())
        return bad;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return bad;
        // For E2 82 AC the value goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return bad;
    return {value, length};
}

} // namespace lumora
