#include "shell/ui/SendButton.h"

void SendButton::stateDidChange()
{
    UIButton::stateDidChange();
    setAlpha(isEnabled() ? 1 : kOffAlpha);
}
