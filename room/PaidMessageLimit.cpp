/*
 * Keeps a paid message within 40 UTF-16 units by judging edits before they happen, cutting an
 * overlong text and counting the units left.
 */
#include "room/PaidMessageLimit.h"

#include "platform/foundation/Utf16.h"

using namespace lumora;

namespace PaidMessageLimit {

Verdict checkEdit(const std::string& text, NSRange range, const std::string& replacement)
{
    const size_t length = utf16Length(text);
    const size_t added = utf16Length(replacement);
    bool fits = replacement.empty();
    if (!fits && range.length == 0) {
        fits = length < kMostUnits && length + added <= kMostUnits;
    } else if (!fits) {
        // Replacing 5 units at 10 in a text of 38 with 8 new ones leaves 23 after the range: 10 +
        // 8 + 23 = 41, so it is refused.
        const size_t after = length - std::min(length, range.location + range.length);
        fits = range.location + added + after <= kMostUnits;
    }
    if (fits)
        return {};
    Verdict refused{false, std::nullopt};
    if (length > kMostUnits)
        refused.cutText = cutToLimit(text);
    return refused;
}

std::string cutToLimit(const std::string& text)
{
    std::string cut = utf16Prefix(text, kMostUnits);
    // An emoji code cut in two would show as stray letters: it goes whole.
    const size_t open = cut.rfind('[');
    const size_t close = cut.rfind(']');
    if (open != std::string::npos && (close == std::string::npos || close < open) &&
        text.find(']', open) != std::string::npos)
        cut.erase(open);
    return cut;
}

int wordCount(const std::string& text)
{
    // Subtracting as signed numbers lets 43 units give -3 instead of wrapping around.
    return static_cast<int>(kMostUnits) - static_cast<int>(utf16Length(text));
}

} // namespace PaidMessageLimit
