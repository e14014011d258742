/*
 * Turns hex colour text into a colour: the text is trimmed and upper-cased, its prefix taken off,
 * and the remaining digits read in pairs.
 */
#include "shell/ui/Addition.h"

#include "platform/foundation/TextTrim.h"

#include <cctype>

namespace Addition {

namespace {

// Expects upper-case letters, as the offset is counted from 'A': "7F" gives 7 * 16 + 15 = 127.
int hexPair(std::string_view pair)
{
    int value = 0;
    for (char c : pair) { // read as a scanner does: up to the first character that is no digit
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    }
    return value;
}

} // namespace

lumora::UIColor colorWithHexString(std::string_view text)
{
    std::string s = lumora::trimWhitespaceAndNewlines(text);
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.size() < 6)
        return lumora::UIColor::clearColor();
    std::string_view hex = s;
    if (hex.starts_with("0X"))
        hex.remove_prefix(2);
    if (hex.starts_with("#"))
        hex.remove_prefix(1);
    // Needed besides the earlier length test: "#12345" has six characters and passes that one, but
    // only five digits remain here.
    if (hex.size() != 6)
        return lumora::UIColor::clearColor();
    return lumora::UIColor::rgb255(hexPair(hex.substr(0, 2)), hexPair(hex.substr(2, 2)), hexPair(hex.substr(4, 2)));
}

} // namespace Addition
