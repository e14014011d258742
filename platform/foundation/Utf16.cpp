/*
 * Maps UTF-16 positions onto byte offsets in UTF-8 text by decoding from the start, so each call
 * takes time linear in the text. The cutting and replacing functions turn both ends of a range
 * into byte offsets first, then work on bytes.
 */
#include "platform/foundation/Utf16.h"

#include "platform/foundation/Utf8.h"

#include <algorithm>

namespace lumora {

size_t utf16Length(std::string_view text)
{
    size_t units = 0;
    for (size_t at = 0; at < text.size();) {
        auto c = decodeUtf8At(text, at);
        units += c.utf16Units();
        at += c.bytes;
    }
    return units;
}

size_t utf8Offset(std::string_view text, size_t units)
{
    size_t at = 0, counted = 0;
    while (at < text.size()) {
        auto c = decodeUtf8At(text, at);
        // With "a😀b" and 2 units, the emoji would bring the count to 3, so the offset stays at 1.
        if (counted + c.utf16Units() > units)
            break;
        counted += c.utf16Units();
        at += c.bytes;
    }
    return at;
}

std::string utf16Prefix(std::string_view text, size_t units) { return std::string(text.substr(0, utf8Offset(text, units))); }

std::string utf16Substring(std::string_view text, size_t location, size_t length)
{
    size_t start = utf8Offset(text, location);
    // Capping the length keeps the sum from wrapping round, which could put the end before the
    // start.
    size_t end = utf8Offset(text, location + std::min(length, SIZE_MAX - location));
    return std::string(text.substr(start, end - start));
}

std::string utf16Replace(std::string_view text, size_t location, size_t length, std::string_view replacement)
{
    size_t start = utf8Offset(text, location);
    size_t end = utf8Offset(text, location + std::min(length, SIZE_MAX - location));
    std::string result(text.substr(0, start));
    result += replacement;
    result += text.substr(end);
    return result;
}

} // namespace lumora
