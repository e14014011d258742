#pragma once
#include <string>

namespace lumora {

// The on-screen keyboard's keys other than characters.
enum class EditingKey { Backspace, Return };

// What the keyboard sends goes to the text field or text view that is the first responder, as
// the phone's keyboard does: a text view takes return as a line break (which its delegate may
// refuse); a text field asks its delegate whether to return. Each answers false when no text
// input has the keyboard.
bool typeIntoFirstResponder(const std::string& text);
bool pressEditingKey(EditingKey key);

} // namespace lumora
