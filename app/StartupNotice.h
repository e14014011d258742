#pragma once
#include <string>

namespace lumora {

// Why the program ends before it has a window of its own. The console always has the whole
// account (what failed, the folder, the process); when the launch would have shown a window and
// nothing on the display answers already, a small window of its own shows the user's words, a
// title and a message, until the user answers it (a launch from the desktop has no console).
struct StartupNotice {
    std::string console;
    std::string title;
    std::string message;
    bool inABox = false;
};

void showStartupNotice(const StartupNotice& notice);

} // namespace lumora
