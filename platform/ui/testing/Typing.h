#pragma once
#include <string>

namespace lumora {
class UITextField;
class UITextView;
}

namespace lumora::uitest {

// Taps the field or view when it is not editing yet, then types the text one character at a
// time, as the keyboard sends it.
void type(UITextField& field, const std::string& text);
void type(UITextView& view, const std::string& text);

} // namespace lumora::uitest
