/*
 * Exercises the full-screen photo galleries from opening to deleting, against the service's photo
 * desk. Typically a test opens an album, taps a thumbnail to get the gallery, acts on it, and then
 * waits for the screen, the album's list or the recorded requests to change. Album and gallery
 * hold one and the same list, so a praise or a delete made in the gallery can be checked through
 * the album. FGalleryViewController is tried with the own album and with another user's,
 * CFGalleryViewController with another user's. The closing test feeds a gallery from bundle files,
 * with no album or service behind it.
 */
#include "tests/social/PhotoScreensTest.h"

#include "account/LoginViewController.h"
#include "home/LumoraViewController.h"
#include "platform/foundation/Log.h"
#include "shell/ui/WarningViewController.h"
#include "social/CFGalleryViewController.h"
#include "social/LeaveMessageViewController.h"
#include "social/PhotoBackViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lumora;
using nlohmann::json;

namespace {

// Adds the gestures and alert answers that the gallery tests share; opening albums and galleries
// comes from the base fixture.
class PhotoGalleryTest : public PhotoScreensTest {
protected:
    // The own album of `photos` photos, and its gallery opened at `index`.
    std::shared_ptr<FGalleryViewController> ownGallery(int photos, int index)
    {
        logIn();
        album = openAlbum<PhotosViewController>(kDemoUser, photos, false);
        return openGallery<FGalleryViewController>(*album, index);
    }
    // A finger swiping the pages one page to the left.
    void swipeLeft(PhotoGalleryScreen& gallery)
    {
        // The drag goes to the page at currentIndex, so the helper follows the gallery when the
        // page changes. From x 300 to 20 it covers 280 of the 320 points of a page.
        auto& page = *gallery.photoViews()[gallery.currentIndex()];
        uitest::drag(page, {300, 240}, {20, 240}, 4, 0.01);
    }
    // Taps the current page once and tells whether full screen changed. The half second leaves
    // room for a tap that waits to see whether a second one follows; reading the state at once
    // could miss the change.
    bool tapped(PhotoGalleryScreen& gallery)
    {
        const bool before = gallery.isFullscreen();
        uitest::tap(*gallery.photoViews()[gallery.currentIndex()]);
        advance(0.5);
        return gallery.isFullscreen() != before;
    }
    // Taps a button of the alert shown.
    void answerAlert(const std::string& title)
    {
        auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        advance(1);
        uitest::tap(*uitest::findByText(*alerts[0], title));
        advance(1);
    }
    // Reads the id through the gallery's index into its list, so it shows which record the index
    // points at after a delete has moved the others.
    std::string shownPhotoId(PhotoGalleryScreen& gallery)
    {
        return jsonTextOr(gallery.arrPhotos()->at(gallery.currentIndex()), "photoId");
    }

    std::shared_ptr<PhotosViewController> album;
};

TEST_F(PhotoGalleryTest, OpensAtTheTappedPhotoWithItsThumbnailsAndFullPicture)
{
    logIn();
    album = openAlbum<PhotosViewController>(kDemoUser, 12, false);
    service.clearRequests(); // the album's own thumbnails are not the gallery's
    auto gallery = openGallery<FGalleryViewController>(*album, 2);
    ASSERT_TRUE(gallery);
    // Index 2 is the third photo: the title counts from one, and with pages 320 points wide the
    // offset is 2 × 320 = 640. The picture names count from one as well, so index 2 is 10001-3 and
    // the preloaded neighbour is 10001-4.
    EXPECT_EQ(gallery->titlelabel->text(), "3/12");
    EXPECT_EQ(gallery->scroller()->contentOffset().x, 640);
    ASSERT_TRUE(waitFor([&] { return gallery->photoLoader(3) && gallery->photoLoader(3)->hasThumbLoaded(); }));
    // The own album gives the full picture for both sizes.
    const auto asked = picturesAsked();
    auto was = [&](const std::string& p) { return std::find(asked.begin(), asked.end(), p) != asked.end(); };
    EXPECT_TRUE(was("10001-3.png"));
    EXPECT_TRUE(was("10001-4.png"));
    EXPECT_FALSE(was("10001-2.png")) << "the previous photo is not preloaded";
    EXPECT_FALSE(gallery->photoLoader(1));
    EXPECT_EQ(gallery->currentPhoto()->fullsize()->pixelWidth(), PhotoDesk::kFullWidth);
    EXPECT_TRUE(gallery->arrPhotos() == album->arrPhotos()) << "the gallery holds the album's own list";
    EXPECT_TRUE(gallery->navView->image());
    keepRender(*gallery->view(), "photo-gallery.png");
}

TEST_F(PhotoGalleryTest, ASwipeShowsTheNextPhotoHidesTheBarsAndLeavesTheThumbnailBehind)
{
    auto gallery = ownGallery(12, 2);
    ASSERT_TRUE(gallery);
    swipeLeft(*gallery);
    EXPECT_EQ(gallery->currentIndex(), 3);
    EXPECT_EQ(gallery->titlelabel->text(), "4/12");
    EXPECT_TRUE(gallery->isFullscreen());
    EXPECT_EQ(gallery->navView->alpha(), 0);
    // Leaving a page drops its full picture and the page falls back to the thumbnail, so large
    // pictures do not pile up while paging.
    EXPECT_FALSE(gallery->photoLoader(2)->hasFullsizeLoaded());
    ASSERT_TRUE(gallery->photoViews()[2]->imageView()->image());
    EXPECT_EQ(gallery->photoViews()[2]->imageView()->image(), gallery->photoLoader(2)->thumbnail());
    ASSERT_TRUE(waitForFullPicture(*gallery));
    EXPECT_EQ(gallery->view()->frame().origin.y, 0) << "own photos never move";

    // A full picture that arrives for a photo no longer shown is released at once.
    auto left = gallery->photoLoader(2);
    left->loadFullsize();
    ASSERT_TRUE(waitFor([&] { return !left->isFullsizeLoading(); }));
    EXPECT_FALSE(left->hasFullsizeLoaded());
}

TEST_F(PhotoGalleryTest, ASingleTapTogglesTheBarsAndADoubleTapOnlyZooms)
{
    auto gallery = ownGallery(3, 0);
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(tapped(*gallery));
    EXPECT_TRUE(gallery->isFullscreen());
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_TRUE(tapped(*gallery));
    EXPECT_FALSE(gallery->isFullscreen());
    EXPECT_EQ(gallery->toolBar->alpha(), 1);

    auto& page = *gallery->photoViews()[0];
    uitest::tap(page);
    advance(0.2);
    // The second touch is built by hand because it needs a tap count of 2. It comes 0.2 s after
    // the first tap, soon enough to make the pair a double tap, so the bars stay and the page
    // zooms to 3.
    auto second = std::make_shared<UITouch>(gallery->photoViews()[0], CGPoint{160, 300}, 2);
    page.touchesBegan({second}, nullptr);
    second->moveTo({160, 300}, UITouchPhaseEnded);
    page.touchesEnded({second}, nullptr);
    advance(1);
    EXPECT_FALSE(gallery->isFullscreen());
    EXPECT_DOUBLE_EQ(page.zoomScale(), 3.0);
}

// Another user's photos move the own-album gallery up by the status bar; the other gallery never.
TEST_F(PhotoGalleryTest, FullScreenMovesOnlyTheOwnAlbumsGalleryForAnotherUsersPhotos)
{
    logIn();
    auto others = openAlbum<PhotosViewController>(kLiveStar, 3, true);
    auto gallery = openGallery<FGalleryViewController>(*others, 0);
    ASSERT_TRUE(gallery);
    EXPECT_TRUE(tapped(*gallery));
    EXPECT_EQ(gallery->view()->frame().origin.y, -20);
    EXPECT_TRUE(tapped(*gallery));
    EXPECT_EQ(gallery->view()->frame().origin.y, -20) << "it stays there";
    // Another user's album offers the more button, which leads to the report, where the own album
    // has the delete button.
    EXPECT_TRUE(gallery->moreBtn);
    EXPECT_FALSE(gallery->deleteBtn);
    gallery->actionback(nullptr);
    advance(1);
    others->dismissViewControllerAnimated(false);
    advance(1);

    auto userAlbum = openAlbum<UserPhotosViewController>(kLiveStar, 3, true);
    auto twin = openGallery<CFGalleryViewController>(*userAlbum, 0);
    ASSERT_TRUE(twin);
    EXPECT_TRUE(tapped(*twin));
    EXPECT_EQ(twin->view()->frame().origin.y, 0);
}

TEST_F(PhotoGalleryTest, AnotherUsersPageLeftBySwipingIsUnzoomed)
{
    auto userAlbum = openAlbum<UserPhotosViewController>(kLiveStar, 3, true);
    auto twin = openGallery<CFGalleryViewController>(*userAlbum, 1);
    ASSERT_TRUE(twin);
    // The thumbnail comes from the thumb folder here, unlike the own album, which asks for the
    // full picture for both sizes.
    EXPECT_EQ(twin->photoLoader(1)->thumbSource(), service.webRoot() + "img/album/thumb/20001-2.png");
    twin->photoViews()[1]->setZoomScale(2.5);
    // A zoomed page keeps the finger's drags for itself: the pages are moved as a swipe would.
    twin->scroller()->setContentOffset({640, 0});
    // Setting the offset moves the pages without a gesture, so the end of the scrolling is
    // reported by hand. The offset 640 stands for index 640 / 320 = 2, and the page that was left
    // goes back to scale 1.
    twin->scrollViewDidEndDecelerating(twin->scroller());
    EXPECT_EQ(twin->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(twin->photoViews()[1]->zoomScale(), 1.0);
}

TEST_F(PhotoGalleryTest, AStartBeyondTheLastPhotoShowsTheLastAndAMemoryWarningKeepsOnlyThePhotoShown)
{
    logIn();
    album = openAlbum<PhotosViewController>(kDemoUser, 12, false);
    // The gallery is put together by hand because no thumbnail exists for index 40. With 12 photos
    // the start is brought back to 11, the last index, hence the title 12/12.
    auto gallery = FGalleryViewController::initWithPhotoSource(std::static_pointer_cast<FGalleryViewControllerDelegate>(album));
    gallery->setArrPhotos(album->arrPhotos());
    gallery->setCurrentIndex(40);
    gallery->setStartingIndex(40);
    album->presentViewController(gallery, false);
    EXPECT_EQ(gallery->titlelabel->text(), "12/12");
    ASSERT_TRUE(waitForFullPicture(*gallery));

    // Page 11 was loaded by the start, page 3 is loaded by this step, and page 4 as its neighbour.
    // Waiting for the pictures before moving on makes sure that the memory warning has something
    // to release on 3 and 11.
    gallery->gotoImageByIndex(3, false);
    ASSERT_TRUE(waitFor([&] { return gallery->photoLoader(4)->hasThumbLoaded(); }));
    gallery->gotoImageByIndex(4, false);
    ASSERT_TRUE(waitForFullPicture(*gallery));
    LogCapture log;
    gallery->didReceiveMemoryWarning();
    EXPECT_TRUE(log.contains(FGalleryViewController::kMemoryWarningText));
    for (int i : {3, 11}) {
        EXPECT_FALSE(gallery->photoLoader(i)->hasThumbLoaded()) << i;
        EXPECT_FALSE(gallery->photoViews()[i]->imageView()->image()) << i;
    }
    EXPECT_TRUE(gallery->photoViews()[4]->imageView()->image());
    gallery->gotoImageByIndex(3, false);
    EXPECT_TRUE(waitForFullPicture(*gallery)) << "going back loads the pictures again";
}

TEST_F(PhotoGalleryTest, PraiseAndItsCancelReadTheWholeListAgainAndShowTheCount)
{
    auto gallery = ownGallery(5, 1);
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->pariseNumLabel->text(), "");
    EXPECT_EQ(gallery->commentNumLabel->text(), "");

    gallery->actionGood(gallery->goodBtn.get());
    ASSERT_TRUE(waitFor([&] { return gallery->pariseNumLabel->text() == "（1）"; }));
    EXPECT_EQ(argsOf("MobileService.PhotoService.praise").at(0), (json{{"photoId", "10001-2"}}));
    // After a praise the gallery asks for the list from page 1 with a page size equal to the
    // number of photos, here 5, so one reply renews the whole list however many pages the album
    // had read.
    EXPECT_EQ(argsOf(kListCall).back(), (json{{"userId", kDemoUser}, {"page", "1"}, {"pageSize", "5"}}));
    EXPECT_TRUE(service.photos().praisedBy("10001-2", kDemoUser));
    // The label starts at 31 with a count and at 44 without one: showing the number shifts it 13
    // points left.
    EXPECT_EQ(gallery->pariseNumLabel->frame().origin.x, 31);
    EXPECT_EQ(gallery->pariseNumLabel->textColor(), UIColor::whiteColor());
    EXPECT_EQ(jsonInt(album->arrPhotos()->at(1), "hasParise"), 1) << "the album's list holds the new records";
    keepRender(*gallery->view(), "photo-gallery-praised.png");

    // The same button now cancels, because the record read back carries hasParise 1.
    gallery->actionGood(gallery->goodBtn.get());
    ASSERT_TRUE(waitFor([&] { return gallery->pariseNumLabel->text().empty(); }));
    EXPECT_EQ(callsOf("MobileService.PhotoService.cancelPraise"), 1u);
    EXPECT_EQ(gallery->pariseNumLabel->frame().origin.x, 44);
}

TEST_F(PhotoGalleryTest, ARefusedPraiseShowsTheWholeErrorAndChangesNothing)
{
    auto gallery = ownGallery(2, 0);
    ASSERT_TRUE(gallery);
    service.setReply("MobileService.PhotoService.praise", {{"status", 0}, {"errorcode", "赞太快了"}});
    // Taken after the album was read, so an unchanged number shows that a refused praise does not
    // read the list again.
    const size_t lists = callsOf(kListCall);
    gallery->actionGood(gallery->goodBtn.get());
    ASSERT_TRUE(waitFor([&] {
        auto hud = gallery->hud;
        return hud && hud->detailsLabelText().find("赞太快了") != std::string::npos;
    }));
    EXPECT_NE(gallery->hud->detailsLabelText().find("Error Domain="), std::string::npos);
    EXPECT_EQ(callsOf(kListCall), lists);
    EXPECT_EQ(jsonInt(album->arrPhotos()->at(0), "hasParise"), 0);
}

TEST_F(PhotoGalleryTest, ALoggedOutPraiseAsksForALoginAndIsSentAfterIt)
{
    logIn();
    album = openAlbum<PhotosViewController>(kDemoUser, 2, false);
    auto gallery = openGallery<FGalleryViewController>(*album, 0);
    ASSERT_TRUE(gallery);
    UserInfo::sharedInstance().isLogin = false;
    gallery->actionGood(gallery->goodBtn.get());
    EXPECT_TRUE(shows(*gallery->view(), "用户未登录"));
    auto home = std::dynamic_pointer_cast<LumoraViewController>(app->showViewController("lumoraViewController"));
    auto login = std::dynamic_pointer_cast<LoginViewController>(home ? home->loginViewController : nullptr);
    ASSERT_TRUE(login);
    // The gallery has to be the login screen's delegate, since loginReloadData is what sends the
    // praise that was held back.
    EXPECT_EQ(login->delegate(), std::static_pointer_cast<LoginRefresh>(gallery))
        << "the login screen answers the gallery";
    EXPECT_EQ(callsOf("MobileService.PhotoService.praise"), 0u);

    UserInfo::sharedInstance().isLogin = true; // the login screen succeeded
    gallery->loginReloadData();
    ASSERT_TRUE(waitForCall("MobileService.PhotoService.praise"));
}

TEST_F(PhotoGalleryTest, AClosedCommentListThatChangedCommentsBringsTheNewCount)
{
    auto gallery = ownGallery(3, 2);
    ASSERT_TRUE(gallery);
    // The comment list is opened to check what it is given, then closed unchanged. The new count
    // is set in the service and the callback is made by hand.
    gallery->actionComment(gallery->commentBtn.get());
    auto list = std::dynamic_pointer_cast<LeaveMessageViewController>(gallery->presentedViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isPhotoComment);
    EXPECT_EQ(list->photoID, "10001-3");
    list->dismissViewControllerAnimated(false);
    advance(1);

    service.photos().setDiscussCount("10001-3", 12);
    gallery->refreshPhotoComment();
    ASSERT_TRUE(waitFor([&] { return gallery->commentNumLabel->text() == "（12）"; }));
    EXPECT_GT(gallery->commentNumLabel->frame().size.width, 0);
    EXPECT_LT(gallery->commentIconImg->frame().origin.x, 21) << "the longer count moves the content left";
}

TEST_F(PhotoGalleryTest, SavingWritesThePictureOrItsThumbnailOrExplainsTheMissingPermission)
{
    // The library folder is a global setting, so the test points it at a folder of its own and
    // changes it again at the end. Saved files are numbered in order, which gives IMG_0001 and
    // then IMG_0002.
    const auto folder = AppFolders::home() / "saved";
    UIImagePickerController::setPhotoLibraryFolder(folder);
    auto gallery = ownGallery(2, 0);
    ASSERT_TRUE(gallery);
    gallery->actionSave(gallery->saveBtn.get());
    ASSERT_TRUE(waitFor([&] { return shows(*gallery->view(), "保存图片成功"); }));
    auto saved = UIImage::imageWithContentsOfFile((folder / "IMG_0001.png").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), PhotoDesk::kFullWidth);

    // Before the full-size picture is there, the thumbnail shown is saved.
    advance(3);
    auto photo = gallery->currentPhoto();
    ASSERT_TRUE(waitFor([&] { return photo->hasThumbLoaded(); }));
    // Unloading puts the photo back in the state before its full picture arrived. The thumbnail
    // has to be there first, as it is what gets saved instead.
    photo->unloadFullsize();
    gallery->actionSave(gallery->saveBtn.get());
    ASSERT_TRUE(waitFor([&] { return shows(*gallery->view(), "保存图片成功"); }));
    saved = UIImage::imageWithContentsOfFile((folder / "IMG_0002.png").string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), photo->thumbnail()->pixelWidth());

    advance(3);
    PhotoAlbumAccess::setDenied(true);
    gallery->actionSave(gallery->saveBtn.get());
    ASSERT_TRUE(waitFor([&] { return !UIAlertView::visibleAlerts().empty(); }));
    auto alert = UIAlertView::visibleAlerts().at(0);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "要想保存图片，请在[隐私]-[照片]中为哈凡音乐秀开启权限");
    // This alert's button has the same caption as that of the delete question. The checks below
    // make sure that confirming it neither removes a photo nor sends a delete.
    answerAlert("确定");
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    EXPECT_EQ(gallery->arrPhotos()->size(), 2u);
    EXPECT_EQ(callsOf("MobileService.PhotoService.delPhoto"), 0u);
    UIImagePickerController::setPhotoLibraryFolder(AppFolders::home() / "Pictures");
}

// Deleting shows the photo that moved into the place, or the one before the last; the album
// and its user centre hear of each delete.
TEST_F(PhotoGalleryTest, DeletingAPhotoUpdatesTheSharedListAndTheAlbum)
{
    auto gallery = ownGallery(3, 2);
    ASSERT_TRUE(gallery);
    gallery->actionDelete(gallery->deleteBtn.get());
    EXPECT_EQ(UIAlertView::visibleAlerts().at(0)->message(), "要删除照片吗?");
    answerAlert("确定");
    // The size is read from the album, not the gallery: the list is shared, so the album sees the
    // delete. The last of three is gone, the index falls from 2 to 1, and the title becomes 2/2.
    ASSERT_TRUE(waitFor([&] { return album->arrPhotos()->size() == 2; }));
    EXPECT_EQ(argsOf("MobileService.PhotoService.delPhoto").at(0), (json{{"photoId", "10001-3"}}));
    EXPECT_EQ(gallery->titlelabel->text(), "2/2");
    EXPECT_EQ(shownPhotoId(*gallery), "10001-2");
    EXPECT_EQ(centre->refreshes, 1);
    EXPECT_EQ(album->hvTableViewNumberOfRowsInSection(nullptr, 0), 1);

    gallery->gotoImageByIndex(0, false);
    gallery->actionDelete(gallery->deleteBtn.get());
    answerAlert("确定");
    ASSERT_TRUE(waitFor([&] { return album->arrPhotos()->size() == 1; }));
    EXPECT_EQ(shownPhotoId(*gallery), "10001-2") << "the photo that moved into the place";
    EXPECT_EQ(gallery->photoViews().size(), 1u);

    // With one photo left there is no page to show next, so the gallery closes; the third delete
    // brings the third refresh of the user centre.
    gallery->actionDelete(gallery->deleteBtn.get());
    answerAlert("确定");
    ASSERT_TRUE(waitFor([&] { return album->presentedViewController() == nullptr; })) << "the last photo closes it";
    EXPECT_TRUE(album->arrPhotos()->empty());
    EXPECT_EQ(centre->refreshes, 3);
}

// A cancelled question sends nothing. A refused delete is sent, but the list, the index, the pages
// and the user centre stay as they were.
TEST_F(PhotoGalleryTest, ARefusedOrCancelledDeleteKeepsThePhoto)
{
    auto gallery = ownGallery(2, 1);
    ASSERT_TRUE(gallery);
    gallery->actionDelete(gallery->deleteBtn.get());
    answerAlert("取消");
    EXPECT_EQ(callsOf("MobileService.PhotoService.delPhoto"), 0u);

    service.setReply("MobileService.PhotoService.delPhoto", {{"status", 0}, {"errorcode", "删除失败"}});
    gallery->actionDelete(gallery->deleteBtn.get());
    answerAlert("确定");
    ASSERT_TRUE(waitForCall("MobileService.PhotoService.delPhoto"));
    ASSERT_TRUE(waitFor([&] { return gallery->hud && gallery->hud->detailsLabelText().find("删除失败") != std::string::npos; }));
    EXPECT_EQ(album->arrPhotos()->size(), 2u);
    EXPECT_EQ(gallery->currentIndex(), 1);
    EXPECT_EQ(gallery->photoViews().size(), 2u);
    EXPECT_EQ(centre->refreshes, 0);
}

TEST_F(PhotoGalleryTest, TheMoreButtonOpensThePhotoReportFormOfEachGallery)
{
    logIn();
    auto others = openAlbum<PhotosViewController>(kLiveStar, 2, true);
    auto gallery = openGallery<FGalleryViewController>(*others, 0);
    ASSERT_TRUE(gallery);
    // Opens the sheet from the more button and picks one line. The pauses let the sheet appear,
    // and then go away before the result is read.
    auto chooseInSheet = [&](PhotoGalleryScreen& g, const std::string& title) {
        g.actionMorebtn(g.moreBtn.get());
        auto sheet = uitest::findOfClass<UIActionSheet>(*g.view());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), "更多选项");
        advance(1);
        uitest::tap(*uitest::findByText(*sheet, title));
        advance(1);
    };
    chooseInSheet(*gallery, "取消");
    EXPECT_FALSE(gallery->presentedViewController());
    chooseInSheet(*gallery, "举报");
    auto form = std::dynamic_pointer_cast<PhotoBackViewController>(gallery->presentedViewController());
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isfromPhoto);
    form->dismissViewControllerAnimated(false);
    advance(1);
    advance(1);
    gallery->actionback(nullptr);
    advance(1);
    others->dismissViewControllerAnimated(false);
    advance(1);

    auto userAlbum = openAlbum<UserPhotosViewController>(kLiveStar, 2, true);
    auto twin = openGallery<CFGalleryViewController>(*userAlbum, 0);
    ASSERT_TRUE(twin);
    keepRender(*twin->view(), "user-photo-gallery.png");
    chooseInSheet(*twin, "举报");
    // The same choice leads to a different screen here: CFGalleryViewController opens a
    // WarningViewController, FGalleryViewController a PhotoBackViewController. Both are told that
    // the report concerns a photo.
    auto warning = std::dynamic_pointer_cast<WarningViewController>(twin->presentedViewController());
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->isfromPhoto);
}

} // namespace

namespace {

// A data source of one photo of the given source type, from files of the application bundle.
class BundleSource : public FGalleryViewControllerDelegate {
public:
    explicit BundleSource(int type) : m_type(type) {}
    int numberOfPhotosForPhotoGallery(PhotoGalleryScreen*) override { return 1; }
    int photoGallerySourceTypeForPhotoAtIndex(PhotoGalleryScreen*, unsigned) override { return m_type; }
    std::optional<std::string> photoGalleryFilePathForPhotoSize(PhotoGalleryScreen*, int size, unsigned) override
    {
        // Each size names a different file, so a loaded picture tells which size it was read for.
        return size == FGalleryPhotoSizeThumbnail ? "photos_defaultphoto@2x.png" : "photos_goodbtnn@2x.png";
    }

private:
    int m_type;
};

TEST(PhotoGallerySourceTest, LocalPhotosAreReadFromTheBundleAndAnUnknownSourceTypeIsAFault)
{
    auto records = std::make_shared<PhotoRecords>(1, json::object());
    auto local = std::make_shared<BundleSource>(FGalleryPhotoSourceTypeLocal);
    auto gallery = FGalleryViewController::initWithPhotoSource(local);
    gallery->setArrPhotos(records);
    // Nothing presents this gallery, so its view is built and viewWillAppear is called by hand.
    // The list holds one record to match the count that the source gives.
    gallery->view();
    gallery->viewWillAppear(false);
    // The two sizes load apart, in either order.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            const auto photo = gallery->currentPhoto();
            return photo && photo->hasThumbLoaded() && photo->hasFullsizeLoaded();
        },
        std::chrono::seconds(5)));
    // 186 is the pixel width of the thumbnail's file. The page must show the full picture once
    // both are loaded, whichever came last.
    EXPECT_EQ(gallery->currentPhoto()->thumbnail()->pixelWidth(), 186);
    EXPECT_EQ(gallery->photoViews()[0]->imageView()->image(), gallery->currentPhoto()->fullsize());

    auto unknown = std::make_shared<BundleSource>(7);
    auto faulty = FGalleryViewController::initWithPhotoSource(unknown);
    faulty->setArrPhotos(records);
    // The source type is looked at while the view is built, so an unknown one throws from view()
    // before anything is shown.
    EXPECT_THROW(faulty->view(), std::invalid_argument);
}

} // namespace
