/*
 * Cuts unwanted characters from both ends of a UTF-8 text and returns a copy of the rest. One
 * template does the scan, and each public function passes it a different character test.
 */
#include "platform/foundation/TextTrim.h"

#include "platform/foundation/Utf8.h"

namespace lumora {
namespace {

bool isWhitespace(char32_t c)
{
    return c == '\t' || c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

template <class InSet>
std::string trim(std::string_view text, InSet inSet)
{
    // These start crossed, so a text with nothing to keep leaves start past end and gives an empty
    // result. For " a b " they finish at 1 and 4, which keeps the inner space.
    size_t start = text.size(), end = 0;
    for (size_t at = 0; at < text.size();) {
        auto c = decodeUtf8At(text, at);
        if (!inSet(c.value)) {
            start = std::min(start, at);
            end = at + c.bytes;
        }
        at += c.bytes;
    }
    return start < end ? std::string(text.substr(start, end - start)) : std::string();
}

} // namespace

std::string trimWhitespace(std::string_view text) { return trim(text, isWhitespace); }

std::string trimWhitespaceAndNewlines(std::string_view text)
{
    return trim(text, [](char32_t c) { return isWhitespace(c) || isNewline(c); });
}

std::string trimSpacesAndTabs(std::string_view text)
{
    return trim(text, [](char32_t c) { return c == ' ' || c == '\t'; });
}

} // namespace lumora
