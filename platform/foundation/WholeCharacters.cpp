#include "platform/foundation/WholeCharacters.h"

#include "platform/foundation/Utf8.h"

#include <vector>

namespace lumora {
namespace {

constexpr char32_t kZeroWidthJoiner = 0x200D;

// A character that belongs to the one before it.
bool extendsPrevious(char32_t c)
{
    return c == kZeroWidthJoiner || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3 ||
           (c >= 0x0300 && c <= 0x036F) || (c >= 0xE0020 && c <= 0xE007F);
}

} // namespace

std::string utf16PrefixWholeCharacters(std::string_view text, size_t units)
{
    struct Cut {
        size_t end;
        char32_t value;
    };
    std::vector<Cut> chars;
    size_t used = 0, at = 0;
    while (at < text.size()) {
        Utf8Char c = decodeUtf8At(text, at);
        if (used + c.utf16Units() > units)
            break;
        used += c.utf16Units();
        at += c.bytes;
        chars.push_back({at, c.value});
    }
    if (at >= text.size())
        return std::string(text);
    // Back off while the character after the cut extends the one before it, or the last one
    // kept joins the next.
    char32_t next = decodeUtf8At(text, at).value;
    while (!chars.empty() && (extendsPrevious(next) || chars.back().value == kZeroWidthJoiner)) {
        next = chars.back().value;
        chars.pop_back();
    }
    return std::string(text.substr(0, chars.empty() ? 0 : chars.back().end));
}

} // namespace lumora
