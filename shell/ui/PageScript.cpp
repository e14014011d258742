/*
 * Escapes a text byte by byte into a script string literal and wraps that literal in a call of the
 * page's `run`.
 */
#include "shell/ui/PageScript.h"

#include <cstdio>

namespace PageScript {

std::string singleQuoted(std::string_view text)
{
    std::string out = "'";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Each continue in this switch moves the for loop on to the next byte, so an escaped
        // character is not appended a second time below.
        switch (c) {
        case '\'': out += "\\'"; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        default: break;
        }
        if (c < 0x20 || c == 0x7F) {
            // Room for a backslash, an x, two hex digits and the terminating null: a tab (byte 9)
            // becomes \x09.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            continue;
        }
        // U+2028 and U+2029 (E2 80 A8 / A9) end a line inside a script string.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    out += '\'';
    return out;
}

std::string runCall(std::string_view text)
{
    return "javascript:run(" + singleQuoted(text) + ")";
}

} // namespace PageScript
