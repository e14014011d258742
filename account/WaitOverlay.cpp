/*
 * Builds a dimming view with a spinner that is already turning; placing it on screen and taking it
 * away is left to the caller.
 */
#include "account/WaitOverlay.h"

#include "platform/ui/UIActivityIndicatorView.h"

using namespace lumora;

namespace WaitOverlay {

std::shared_ptr<UIView> make(const CGRect& frame)
{
    auto veil = std::make_shared<UIView>(frame);
    veil->setBackgroundColor(UIColor::blackColor());
    veil->layer().setOpacity(0.5);
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleWhiteLarge);
    // Centres 50 by 50 points in the veil's own coordinates: a width of 320 gives x = 135.
    spinner->setFrame(CGRectMake((frame.size.width - 50) / 2, (frame.size.height - 50) / 2, 50, 50));
    spinner->setHidesWhenStopped(true);
    spinner->startAnimating();
    veil->addSubview(spinner);
    return veil;
}

} // namespace WaitOverlay
