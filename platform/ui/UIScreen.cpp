#include "platform/ui/UIScreen.h"

#include "platform/ui/UIApplication.h"

namespace lumora {

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

CGRect UIScreen::applicationFrame() const
{
    CGFloat bar = UIApplication::sharedApplication().statusBarFrame().height();
    return CGRectMake(0, bar, bounds().width(), bounds().height() - bar);
}

} // namespace lumora
