#pragma once

union SDL_Event;

namespace lumora {

// The machine's keyboard as the phone's on-screen one: typed text, backspace and return go to
// the text field or text view that is the first responder. A text view takes return as a line
// break (which its delegate may refuse); a text field asks its delegate whether to return.
// Answers whether the event was a key that reached one.
bool deliverKeyEvent(const SDL_Event& event);

// Ctrl+Left and Ctrl+Right turn the device a quarter turn to the left or to the right, as a
// hand would turn the phone (UIDevice). Answers whether the event was one of them.
bool deliverRotationKey(const SDL_Event& event);

} // namespace lumora
