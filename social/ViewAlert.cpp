/*
 * Builds the composer and supplies its pictures and the notice after a send.
 */
#include "social/ViewAlert.h"

#include "shell/ui/BundleImage.h"

using namespace lumora;

std::shared_ptr<ViewAlert> ViewAlert::initWithFrame(const CGRect& frame)
{
    auto composer = std::make_shared<ViewAlert>(Key{}, frame);
    // Kept out of the constructor: virtual calls made while the base is being constructed would
    // not reach this class's overrides.
    composer->build();
    return composer;
}

std::shared_ptr<UIImage> ViewAlert::picture(const std::string& name) const { return UIImage::imageNamed(name + ".png"); }

std::shared_ptr<UIImage> ViewAlert::topBarPicture() const { return BundleImage::named("navtopbg.png"); }

void ViewAlert::tellSent()
{
    if (auto opener = messageReloadDelegate.lock())
        opener->messageReloadData();
}
