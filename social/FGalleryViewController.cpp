/*
 * Answers PhotoGalleryScreen's questions for an album opened from the user centre. It chooses the
 * picture lookup, comment list and report form, and passes a delete on to the album.
 */
#include "social/FGalleryViewController.h"

#include "social/LeaveMessageViewController.h"
#include "social/PhotoBackViewController.h"

using namespace lumora;

std::shared_ptr<FGalleryViewController> FGalleryViewController::initWithPhotoSource(
    std::weak_ptr<FGalleryViewControllerDelegate> source)
{
    auto gallery = std::make_shared<FGalleryViewController>();
    gallery->setPhotoSource(std::move(source));
    return gallery;
}

std::shared_ptr<UIImage> FGalleryViewController::barImage(const std::string& name) const
{
    return UIImage::imageNamed(name);
}

std::shared_ptr<UIViewController> FGalleryViewController::makeCommentList(const std::string& photoId)
{
    return photoCommentList<LeaveMessageViewController>(photoId);
}

std::shared_ptr<ReportForm> FGalleryViewController::makeReportForm()
{
    auto form = std::make_shared<PhotoBackViewController>();
    form->setIsfromPhoto(true);
    return form;
}

void FGalleryViewController::photoDeleted()
{
    // The lock keeps the album alive for the call; if it is gone or was never set, nobody is told.
    if (auto album = m_delegateRefresh.lock())
        album->photoReloadData();
}
