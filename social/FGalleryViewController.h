#pragma once
#include "social/PhotoGalleryScreen.h"

// The gallery of the album the user centre opens: own photos can be deleted, and the album is
// told of every delete; another user's photos are reported through the photo report form.
class FGalleryViewController : public PhotoGalleryScreen {
public:
    static constexpr const char* kMemoryWarningText =
        "[FGalleryViewController] didReceiveMemoryWarning! clearing out cached images...";

    // The album is the data source; it is not kept alive by the gallery.
    static std::shared_ptr<FGalleryViewController> initWithPhotoSource(std::weak_ptr<FGalleryViewControllerDelegate> source);

    // Told photoReloadData after a delete (not kept alive by the gallery, which its album holds).
    void setDelegateRefresh(std::weak_ptr<LoginRefresh> refresh) { m_delegateRefresh = std::move(refresh); }

protected:
    std::shared_ptr<lumora::UIImage> barImage(const std::string& name) const override;
    // Another user's photos move up by the status bar's height in full-screen mode.
    double fullscreenOriginY() const override { return isOtherPhoto() ? -20 : 0; }
    std::shared_ptr<lumora::UIViewController> makeCommentList(const std::string& photoId) override;
    std::shared_ptr<ReportForm> makeReportForm() override;
    void photoDeleted() override;
    const char* memoryWarningText() const override { return kMemoryWarningText; }

private:
    std::weak_ptr<LoginRefresh> m_delegateRefresh;
};
