#include "platform/ui/UIScreen.h"

namespace lumora {

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

} // namespace lumora
