#pragma once
#include "social/PhotoGalleryScreen.h"

// The gallery of another user's album, opened from that user's page: its pictures come from
// the resource bundle, its view never moves in full-screen mode, a page left by a swipe is
// unzoomed, and it tells nobody of a delete.
class CFGalleryViewController : public PhotoGalleryScreen {
public:
    static constexpr const char* kMemoryWarningText =
        "[CFGalleryViewController] didReceiveMemoryWarning! clearing out cached images...";

    static std::shared_ptr<CFGalleryViewController> initWithPhotoSource(
        std::weak_ptr<CFGalleryViewControllerDelegate> source);

    void resetPreviousImageViewZoom();

protected:
    std::shared_ptr<lumora::UIImage> barImage(const std::string& name) const override;
    double fullscreenOriginY() const override { return 0; }
    void leavingPage(int index) override;
    std::shared_ptr<lumora::UIViewController> makeCommentList(const std::string& photoId) override;
    std::shared_ptr<ReportForm> makeReportForm() override;
    const char* memoryWarningText() const override { return kMemoryWarningText; }
};
