#pragma once
#include <string>

namespace lumora {

// Why the program ends before it has a window of its own: always on the console and, when it
// would have shown a window and nothing on the display answers already, in a small window of
// its own too, until the user answers it (a launch from the desktop has no console to read).
struct StartupNotice {
    std::string text;
    bool inABox = false;
};

void showStartupNotice(const StartupNotice& notice);

} // namespace lumora
