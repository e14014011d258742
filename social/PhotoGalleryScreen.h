#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActionSheetDelegate.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/photos/GalleryPhoto.h"
#include "platform/ui/photos/GalleryPhotoView.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/ReportForm.h"
#include "social/FGalleryViewControllerDelegate.h"
#include "social/PhotoCommentRefresh.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The photo records of one album, shared between the album and the gallery it opened: both
// hold the same list, so that what the gallery changes the album sees.
using PhotoRecords = std::vector<nlohmann::json>;

// The full-screen gallery of an album: one photo a page, swiped sideways, zoomed, tapped to hide
// or show the title bar and the toolbar; the toolbar praises the photo shown, opens its
// comments, saves it into the photo album and (own photos) deletes it, and another user's
// photo can be reported. Only the photo on screen keeps its full-size picture. The two
// galleries (own album, another user's album) are this screen with the differences below.
class PhotoGalleryScreen : public LMBaseViewController,
                           public lumora::UIScrollViewDelegate,
                           public lumora::GalleryPhotoDelegate,
                           public lumora::GalleryPhotoViewDelegate,
                           public lumora::UIAlertViewDelegate,
                           public lumora::UIActionSheetDelegate,
                           public LoginRefresh,
                           public PhotoCommentRefresh {
public:
    static constexpr int kSavePermissionAlertTag = 1000;
    static constexpr double kBarFadeSeconds = 0.5;
    static constexpr lumora::CGFloat kToolbarHeight = 49;
    static constexpr lumora::CGFloat kTitleBarHeight = 44;
    static constexpr lumora::CGFloat kTitleBarY = 20;

    ~PhotoGalleryScreen() override;

    // Set by the album before presenting.
    void setPhotoSource(std::weak_ptr<FGalleryViewControllerDelegate> source) { m_photoSource = std::move(source); }
    void setArrPhotos(std::shared_ptr<PhotoRecords> photos) { m_arrPhotos = std::move(photos); }
    const std::shared_ptr<PhotoRecords>& arrPhotos() const { return m_arrPhotos; }
    void setIsOtherPhoto(bool other) { m_isOtherPhoto = other; }
    bool isOtherPhoto() const { return m_isOtherPhoto; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    int startingIndex() const { return m_startingIndex; }
    void setStartingIndex(int index) { m_startingIndex = index; }

    // The bars and the toolbar's controls.
    std::shared_ptr<lumora::UIImageView> navView;
    std::shared_ptr<lumora::UILabel> titlelabel;
    std::shared_ptr<lumora::UIButton> backBtn;
    std::shared_ptr<lumora::UIButton> moreBtn;
    std::shared_ptr<lumora::UIView> toolBar;
    std::shared_ptr<lumora::UIButton> goodBtn;
    std::shared_ptr<lumora::UIButton> commentBtn;
    std::shared_ptr<lumora::UILabel> commentLab;
    std::shared_ptr<lumora::UIImageView> commentIconImg;
    std::shared_ptr<lumora::UIButton> saveBtn;
    std::shared_ptr<lumora::UIButton> deleteBtn;
    std::shared_ptr<lumora::UILabel> pariseNumLabel;
    std::shared_ptr<lumora::UILabel> commentNumLabel;
    // The HUD shown last over the gallery: waits and short messages replace one another here.
    std::shared_ptr<lumora::ProgressHUD> hud;

    // The viewer.
    void reloadGallery();
    void layoutViews();
    void gotoImageByIndex(unsigned index, bool animated);
    void next();
    // The loader of the photo shown; null when it has none.
    std::shared_ptr<lumora::GalleryPhoto> currentPhoto() const;
    std::shared_ptr<lumora::GalleryPhoto> photoLoader(int index) const;
    const std::vector<std::shared_ptr<lumora::GalleryPhotoView>>& photoViews() const { return m_photoViews; }
    lumora::UIScrollView* scroller() const { return m_scroller.get(); }
    void removeImageAtIndex(unsigned index);
    void resetImageViewZoomLevels();
    void enterFullscreen();
    void exitFullscreen();
    bool isFullscreen() const { return m_isFullscreen; }
    bool isScrolling() const { return m_isScrolling; }
    void actionback(lumora::UIButton* sender);
    void updateTitle();

    // The toolbar's actions.
    void actionGood(lumora::UIButton* sender);
    void actionGoodDown(lumora::UIButton* sender);
    void actionGoodCancel(lumora::UIButton* sender);
    void actionComment(lumora::UIButton* sender);
    void actionCommentDown(lumora::UIButton* sender);
    void actionCommentCancel(lumora::UIButton* sender);
    void actionSave(lumora::UIButton* sender);
    void actionDelete(lumora::UIButton* sender);
    void actionMorebtn(lumora::UIButton* sender);
    // A short message over the gallery, in place of the HUD shown.
    void messageShow(const std::string& text);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void scrollViewDidScroll(lumora::UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(lumora::UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(lumora::UIScrollView* scrollView) override;
    void galleryPhotoWillLoadThumbnailFromUrl(lumora::GalleryPhoto* photo) override;
    void galleryPhotoWillLoadThumbnailFromPath(lumora::GalleryPhoto* photo) override;
    void galleryPhotoDidLoadThumbnail(lumora::GalleryPhoto* photo, const std::shared_ptr<lumora::UIImage>& image) override;
    void galleryPhotoDidLoadFullsize(lumora::GalleryPhoto* photo, const std::shared_ptr<lumora::UIImage>& image) override;
    void didTapPhotoView(lumora::GalleryPhotoView* photoView) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    void actionSheetClickedButtonAtIndex(lumora::UIActionSheet* actionSheet, int buttonIndex) override;
    // A login the praise asked for succeeded: the praise is sent again.
    void loginReloadData() override;
    void refreshPhotoComment() override;
    // The photo-album save ended.
    void imageDidFinishSavingWithError(const std::optional<lumora::Error>& error);

protected:
    // Where the two galleries differ.
    virtual std::shared_ptr<lumora::UIImage> barImage(const std::string& name) const = 0;
    virtual double fullscreenOriginY() const = 0;
    virtual void leavingPage(int index) {}
    virtual std::shared_ptr<lumora::UIViewController> makeCommentList(const std::string& photoId) = 0;
    virtual std::shared_ptr<ReportForm> makeReportForm() = 0;
    virtual void photoDeleted() {}
    virtual const char* memoryWarningText() const = 0;

    // A comment list of the photo, told that the gallery opened it.
    template <class List>
    std::shared_ptr<List> photoCommentList(const std::string& photoId)
    {
        auto list = std::make_shared<List>();
        list->setIsPhotoComment(true);
        list->setPreView(weak_from_this());
        list->setPhotoID(photoId);
        list->setIsOther(isOtherPhoto());
        return list;
    }

private:
    std::shared_ptr<PhotoGalleryScreen> self();
    int numberOfPhotos();
    const nlohmann::json* record(int index) const;
    void destroyViews();
    void buildViews();
    void buildToolbar();
    void positionToolbar();
    void placeControls();
    void updateCounts();
    void praiseLook(bool pressed);
    void fadeBars(const char* animationID, double alpha);
    void scrollingHasEnded();
    void updateCaption() {}
    void preloadThumbnails();
    void loadFullsizeImageWithIndex(int index);
    void unloadFullsizeImageWithIndex(int index);
    std::shared_ptr<lumora::GalleryPhoto> loaderForIndex(int index);
    lumora::GalleryPhotoView* pageOf(const lumora::GalleryPhoto* photo) const;
    void showWait();
    void hideHud();
    // Reads the whole album again as one page and puts its records in the shared list.
    void refetchPhotos(const std::string& userId);
    void deletePhotoAt(int index);
    void deleteAnswered(int index, const std::optional<lumora::Error>& error);
    void tellFailure(const lumora::Error& error);

    std::weak_ptr<FGalleryViewControllerDelegate> m_photoSource;
    std::shared_ptr<PhotoRecords> m_arrPhotos;
    bool m_isOtherPhoto = false;
    int m_currentIndex = 0;
    int m_startingIndex = 0;

    bool m_isActive = false;
    bool m_isFullscreen = false;
    bool m_isScrolling = false;
    lumora::UIStatusBarStyle m_prevStatusStyle = lumora::UIStatusBarStyleDefault;
    std::shared_ptr<lumora::UIView> m_container;
    std::shared_ptr<lumora::UIView> m_innerContainer;
    std::shared_ptr<lumora::UIScrollView> m_scroller;
    std::shared_ptr<lumora::UIView> m_captionContainer;
    std::map<std::string, std::shared_ptr<lumora::GalleryPhoto>> m_photoLoaders;
    std::vector<std::shared_ptr<lumora::GalleryPhotoView>> m_photoViews;
};
