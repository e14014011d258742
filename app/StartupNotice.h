#pragma once
#include <string>

namespace lumora {

// Tells the user why the program ends before it has a window of its own: on the console, and,
// when it would have shown a window, in a message box on the display too (a launch from the
// desktop has no console to read).
void showStartupNotice(const std::string& text, bool windowed);

} // namespace lumora
