#pragma once
#include "platform/ui/NSRange.h"

#include <functional>
#include <string>

namespace lumora {

// The text a keyboard edits and its selection, shared by text fields and text views. Every key
// becomes the replacement of a UTF-16 range, which the owner's delegate may refuse; ranges and
// cuts never split a character, so an emoji goes or stays whole.
class TextEditing {
public:
    using ShouldChange = std::function<bool(NSRange range, const std::string& replacement)>;

    const std::string& text() const { return m_text; }
    // Puts the caret at the end, where typing carries on.
    void setText(const std::string& text);
    NSRange selectedRange() const { return m_selection; }
    // Clamped to the text; a bound inside a character moves to its start.
    void setSelectedRange(NSRange range);

    // Each returns whether the text changed: typing replaces the selection; deleting removes the
    // selection, or the whole character before the caret.
    bool insertText(const std::string& text, const ShouldChange& shouldChange);
    bool deleteBackward(const ShouldChange& shouldChange);

private:
    bool replace(NSRange range, const std::string& replacement, const ShouldChange& shouldChange);

    std::string m_text;
    NSRange m_selection;
};

} // namespace lumora
