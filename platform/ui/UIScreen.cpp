#include "platform/ui/UIScreen.h"

namespace lumora {

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

// The window gives its root and presented screens the whole screen and the status bar takes no
// room of it: a layout made from a frame less the bar would stop 20 points short of the foot.
CGRect UIScreen::applicationFrame() const { return bounds(); }

} // namespace lumora
