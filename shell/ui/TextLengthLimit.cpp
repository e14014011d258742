/*
 * Decides whether an edit may go into a length-limited text, judging by the length it would leave.
 */
#include "shell/ui/TextLengthLimit.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/WholeCharacters.h"

#include <algorithm>

namespace TextLengthLimit {

bool editAllowed(const std::string& text, lumora::NSRange range, const std::string& replacement, size_t limit)
{
    // A deletion passes even if the rest is still over the limit, so an overlong text can be
    // shortened.
    if (replacement.empty())
        return true;
    const size_t length = lumora::utf16Length(text);
    const size_t added = lumora::utf16Length(replacement);
    if (range.length > 0) {
        // Both ends are clamped to the text: with 140 units, replacing 10 at 135 by 3 gives 135 +
        // 3 + 0 = 138.
        const size_t start = std::min(length, range.location);
        const size_t after = length - std::min(length, range.location + range.length);
        return start + added + after <= limit;
    }
    return length < limit && length + added <= limit;
}

bool takeEdit(lumora::UITextView& view, lumora::NSRange range, const std::string& replacement, size_t limit)
{
    if (editAllowed(view.text(), range, replacement, limit))
        return true;
    // The view still holds the old text, which is cut only if it was already too long.
    if (range.length > 0 && lumora::utf16Length(view.text()) > limit)
        view.setText(lumora::utf16PrefixOfWholeCharacters(view.text(), limit));
    return false;
}

} // namespace TextLengthLimit
