/*
 * Creates the composer and supplies the pictures, the release of the keyboard and the after-send
 * notice that CommentComposer leaves to it.
 */
#include "social/ViewBackAlert.h"

#include "shell/ui/BundleImage.h"

using namespace lumora;

std::shared_ptr<ViewBackAlert> ViewBackAlert::initWithFrame(const CGRect& frame)
{
    auto composer = std::make_shared<ViewBackAlert>(Key{}, frame);
    // Called once the constructor has finished, since a virtual call inside it would not reach
    // these overrides.
    composer->build();
    return composer;
}

std::shared_ptr<UIImage> ViewBackAlert::picture(const std::string& name) const { return BundleImage::pngFile(name); }

std::shared_ptr<UIImage> ViewBackAlert::topBarPicture() const { return BundleImage::pngFile("navtopbg@2x"); }

void ViewBackAlert::resignFirst()
{
    undoKeyboardShift();
    resignFields();
}

void ViewBackAlert::tellSent()
{
    if (auto opener = preView.lock())
        opener->messageReloadData();
}
