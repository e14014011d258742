#pragma once
#include "platform/ui/NSRange.h"

#include <string>

namespace lumora {

class UITextField;

// What a text field asks and tells its delegate; every method is optional.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField* textField) { return true; }
    virtual void textFieldDidBeginEditing(UITextField* textField) {}
    virtual bool textFieldShouldEndEditing(UITextField* textField) { return true; }
    virtual void textFieldDidEndEditing(UITextField* textField) {}
    // The edit about to replace `range` (UTF-16 units) of the text with `replacement`.
    virtual bool textFieldShouldChangeCharactersInRangeReplacementString(UITextField* textField, NSRange range,
                                                                          const std::string& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField* textField) { return true; }
};

} // namespace lumora
