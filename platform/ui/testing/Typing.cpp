/*
 * Types text into a field or view by inserting it piece by piece, through one template that serves
 * both input classes.
 */
#include "platform/ui/testing/Typing.h"

#include "platform/foundation/Utf8.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/testing/Touches.h"

namespace lumora::uitest {

namespace {

template <typename Input>
void typeInto(Input& input, const std::string& text)
{
    if (!input.isFirstResponder())
        tap(input);
    for (size_t at = 0; at < text.size();) {
        // One insertion takes all the bytes of a character, so a two-byte "é" arrives whole and
        // not as two broken halves.
        size_t bytes = decodeUtf8At(text, at).bytes;
        input.insertText(text.substr(at, bytes));
        at += bytes;
    }
}

} // namespace

void type(UITextField& field, const std::string& text)
{
    typeInto(field, text);
}

void type(UITextView& view, const std::string& text)
{
    typeInto(view, text);
}

} // namespace lumora::uitest
