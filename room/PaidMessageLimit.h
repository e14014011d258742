#pragma once
#include "platform/ui/NSRange.h"

#include <cstddef>
#include <optional>
#include <string>

// The length limit of a paid message: 40 UTF-16 units, emoji codes counted by their letters.
namespace PaidMessageLimit {

inline constexpr size_t kMostUnits = 40;
// An emoji code is refused once the text is longer than this.
inline constexpr size_t kMostUnitsBeforeEmoji = 35;

struct Verdict {
    bool accept = true;
    // A text already past the limit (after emoji input) that a refused edit cuts back to it.
    std::optional<std::string> cutText;
};

// Whether the edit that replaces `range` of `text` with `replacement` fits the limit. Deleting
// always fits; an insertion or a paste that would pass the limit is refused whole.
Verdict checkEdit(const std::string& text, lumora::NSRange range, const std::string& replacement);

// The text's first 40 units, never ending inside a character or an emoji code.
std::string cutToLimit(const std::string& text);

// Units still allowed: below 0 once emoji input has taken the text past the limit.
int wordCount(const std::string& text);

} // namespace PaidMessageLimit
