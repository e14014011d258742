#pragma once
#include "platform/ui/NSRange.h"

#include <string>

namespace lumora {

class UITextView;

// What a text view asks and tells its delegate; every method is optional.
class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView* textView) { return true; }
    virtual void textViewDidBeginEditing(UITextView* textView) {}
    virtual bool textViewShouldEndEditing(UITextView* textView) { return true; }
    virtual void textViewDidEndEditing(UITextView* textView) {}
    // The edit about to replace `range` (UTF-16 units) of the text with `text`.
    virtual bool textViewShouldChangeTextInRangeReplacementText(UITextView* textView, NSRange range,
                                                                const std::string& text)
    {
        return true;
    }
    virtual void textViewDidChange(UITextView* textView) {}
};

} // namespace lumora
