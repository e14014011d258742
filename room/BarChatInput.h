#pragma once
#include "platform/ui/GrowingTextView.h"

#include <memory>
#include <optional>
#include <string>

// What the room's bottom bars share about their chat input: how it looks, how it follows its
// text's height and how emoji codes go in and come out.
namespace BarChatInput {

// A white growing input of one or two lines, font 15, with a send return key, rounded
// corners and a light-grey border.
std::shared_ptr<lumora::GrowingTextView> makeInput(const lumora::CGRect& frame);

// The input is about to take `height`: the bar grows upwards by the difference so that its
// bottom edge stays put, and a text of three characters or more keeps its last line in view.
void followInputHeight(lumora::UIView& bar, lumora::GrowingTextView& input, lumora::CGFloat height);

// Appends an emoji code and lets the input grow to it.
void appendEmojiCode(lumora::GrowingTextView& input, const std::string& code);

// The text without its last emoji code (a run from the last "[" to a closing "]") or else its
// last character; nothing for an empty text.
std::optional<std::string> backEmojiStringWithOriginString(const std::string& text);

// Removes the last emoji code or character from the input.
void deleteLastEmoji(lumora::GrowingTextView& input);

} // namespace BarChatInput
