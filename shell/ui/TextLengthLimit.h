#pragma once
#include "platform/ui/NSRange.h"

#include <string>

namespace lumora {
class UITextView;
}

// The limit of the short texts users write (messages, comments, reports, feedback), counted
// in UTF-16 units: any deletion, and any change that leaves the text within the limit, is
// taken; any other change is refused whole (a paste is never cut to fit).
namespace TextLengthLimit {

inline constexpr size_t kMostUnits = 140;
inline constexpr const char* kTooLongText = "内容不超过140字";

// Whether replacing `range` of `text` by `replacement` keeps the text within `limit`.
bool editAllowed(const std::string& text, lumora::NSRange range, const std::string& replacement,
                 size_t limit = kMostUnits);

// The text view's change test: true to take the change. A refused change that would have
// replaced a selection also cuts the text to its first `limit` units, never inside a
// character; the caller tells the user.
bool takeEdit(lumora::UITextView& view, lumora::NSRange range, const std::string& replacement,
              size_t limit = kMostUnits);

} // namespace TextLengthLimit
