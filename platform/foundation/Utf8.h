#pragma once
#include <cstddef>
#include <string_view>

namespace lumora {

// One character of a UTF-8 text. A malformed byte counts as one character of its own
// (U+FFFD), so that walking any bytes always moves forward.
struct Utf8Char {
    char32_t value;
    size_t bytes;
    size_t utf16Units() const { return value > 0xFFFF ? 2 : 1; }
};

Utf8Char decodeUtf8At(std::string_view text, size_t at);

} // namespace lumora
