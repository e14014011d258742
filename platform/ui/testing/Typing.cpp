#include "platform/ui/testing/Typing.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/testing/Touches.h"

namespace lumora::uitest {

void type(UITextField& field, const std::string& text)
{
    if (!field.isFirstResponder())
        tap(field);
    for (size_t at = 0; at < text.size();) {
        size_t bytes = decodeUtf8At(text, at).bytes;
        field.insertText(text.substr(at, bytes));
        at += bytes;
    }
}

} // namespace lumora::uitest
