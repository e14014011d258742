/*
 * Answers the questions PhotoGalleryScreen leaves to its subclasses, for an album that belongs to
 * somebody else. It picks the source of the bar pictures, the comment list and report form to
 * open, and what happens to a page's zoom.
 */
#include "social/CFGalleryViewController.h"

#include "shell/ui/BundleImage.h"
#include "shell/ui/WarningViewController.h"
#include "social/LeaveMsgViewController.h"

using namespace lumora;

std::shared_ptr<CFGalleryViewController> CFGalleryViewController::initWithPhotoSource(
    std::weak_ptr<CFGalleryViewControllerDelegate> source)
{
    auto gallery = std::make_shared<CFGalleryViewController>();
    gallery->setPhotoSource(std::move(source));
    return gallery;
}

std::shared_ptr<UIImage> CFGalleryViewController::barImage(const std::string& name) const
{
    // Strips one trailing extension: "back.png" is looked up as "back", while a bare ".png" goes
    // through unchanged.
    const std::string png = ".png";
    const bool hasPng = name.size() > png.size() && name.compare(name.size() - png.size(), png.size(), png) == 0;
    return BundleImage::named(hasPng ? name.substr(0, name.size() - png.size()) : name);
}

void CFGalleryViewController::resetPreviousImageViewZoom()
{
    const int index = currentIndex();
    if (index >= 0 && index < static_cast<int>(photoViews().size()))
        photoViews()[index]->resetZoom();
}

// Ignores the index it is given and unzooms whichever page currentIndex() names at that moment.
void CFGalleryViewController::leavingPage(int) { resetPreviousImageViewZoom(); }

std::shared_ptr<UIViewController> CFGalleryViewController::makeCommentList(const std::string& photoId)
{
    return photoCommentList<LeaveMsgViewController>(photoId);
}

std::shared_ptr<ReportForm> CFGalleryViewController::makeReportForm()
{
    auto form = std::make_shared<WarningViewController>();
    form->setIsfromPhoto(true);
    return form;
}
