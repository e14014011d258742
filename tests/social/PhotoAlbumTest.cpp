/*
 * Runs the photo album screens against the test service: paging, the three-column grid,
 * refreshing, failures and the upload choice. The service is given a number of photos, an album is
 * opened for the own user or for another one, and further pages or refreshes are requested by
 * calling startAsyncRequestData() directly. The tests compare the photos held, the rows made from
 * them, the footer and the next page to ask for, and they look for the messages the user sees.
 */
#include "tests/social/PhotoScreensTest.h"
#include "tests/testkit/ListSigns.h"

#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"

#include <gtest/gtest.h>

using namespace lumora;
using nlohmann::json;

namespace {

using PhotoAlbumTest = PhotoScreensTest;

// How many shown labels under `root` read `text`.
int labelsShowing(UIView& root, const std::string& text)
{
    int count = 0;
    // Each visible match adds 1. A count rather than a yes or no lets a test notice the same
    // message shown twice, once in passing and once on the page.
    for (const auto& label : uitest::findAllOfClass<UILabel>(root))
        count += uitest::isVisible(*label) && label->text() == text;
    return count;
}

TEST_F(PhotoAlbumTest, PagesOfEighteenUntilAShortOrEmptyPageEndLoadingMore)
{
    logIn();
    auto album = openAlbum<PhotosViewController>(kDemoUser, 40, false);
    EXPECT_EQ(argsOf(kListCall).back(), (json{{"userId", kDemoUser}, {"page", "1"}, {"pageSize", "18"}}));
    EXPECT_EQ(album->arrPhotos()->size(), 18u);
    EXPECT_TRUE(album->m_tableView->footerView()) << "a full page keeps the load-more footer";

    // The 40 photos come as 18, 18 and 4. The second page is full and keeps the footer; the third
    // is short, which marks the end of the list.
    album->startAsyncRequestData(false);
    ASSERT_TRUE(waitFor([&] { return album->arrPhotos()->size() == 36; }));
    EXPECT_TRUE(album->m_tableView->footerView());
    album->startAsyncRequestData(false);
    ASSERT_TRUE(waitFor([&] { return album->arrPhotos()->size() == 40; }));
    EXPECT_FALSE(album->m_tableView->footerView()) << "a short page removes it";
    EXPECT_EQ(album->page(), 4);
    // Three photos to a row make 13 full rows out of 39, and the last photo needs a 14th.
    EXPECT_EQ(album->hvTableViewNumberOfRowsInSection(nullptr, 0), 14);

    album->startAsyncRequestData(false);
    // The fourth request returns no photos and changes nothing that could be awaited, so the test
    // waits for the call itself and then lets its reply be handled.
    ASSERT_TRUE(waitForCall(kListCall, 4));
    settle();
    EXPECT_EQ(album->page(), 4) << "an empty page leaves the page to ask";
    EXPECT_EQ(album->arrPhotos()->size(), 40u);
    EXPECT_EQ(PhotoAlbumScreen::pageSizeFor(false), 15);
}

TEST_F(PhotoAlbumTest, SevenPhotosFillThreeRowsAndAnEmptySlotOpensNothing)
{
    logIn();
    auto album = openAlbum<PhotosViewController>(kDemoUser, 7, false);
    ASSERT_EQ(album->hvTableViewNumberOfRowsInSection(nullptr, 0), 3);
    auto last = row(*album, 2);
    ASSERT_TRUE(last);
    // The tag is the photo's index: row 2 times 3 plus slot 0 is 6, the last of seven. The next
    // two slots would be 7 and 8, which do not exist, so they are tagged -1 and hidden.
    EXPECT_EQ(last->slot(0)->placeholder->tag(), 6);
    EXPECT_FALSE(last->slot(0)->thumbnail->isHidden());
    for (int i : {1, 2}) {
        EXPECT_EQ(last->slot(i)->placeholder->tag(), -1);
        EXPECT_TRUE(last->slot(i)->placeholder->isHidden());
        EXPECT_TRUE(last->slot(i)->thumbnail->isHidden());
    }
    album->actionPhoto(last->slot(1));
    EXPECT_FALSE(album->presentedViewController());

    EXPECT_TRUE(waitFor([&] {
        auto thumb = row(*album, 0)->slot(0)->thumbnail;
        return thumb->image() && thumb->image()->pixelWidth() == 188;
    })) << "thumbnails are cropped to 188 x 144";
    ASSERT_TRUE(waitFor([&] {
        auto thumb = last->slot(0)->thumbnail;
        return thumb->image() != nullptr;
    }));
    EXPECT_EQ(album->m_titleLabel->text(), "我的相册");
    EXPECT_TRUE(album->uploadBtn);
    keepRender(*album->view(), "photo-album.png");
}

// A refresh that finds no photos empties the own album but leaves another user's as it was.
TEST_F(PhotoAlbumTest, AnEmptyRefreshEmptiesOnlyTheOwnAlbum)
{
    logIn();
    struct Case {
        bool own;
        size_t left;
        const char* message;
    } cases[] = {{true, 0, "你没有照片哦，上传Show吧！(^_^)"}, {false, 3, nullptr}};
    for (const Case& c : cases) {
        std::shared_ptr<PhotoAlbumScreen> album;
        if (c.own)
            album = openAlbum<PhotosViewController>(kDemoUser, 3, false);
        else
            album = openAlbum<UserPhotosViewController>(kLiveStar, 3, true);
        const size_t calls = callsOf(kListCall);
        service.photos().setPhotos(c.own ? kDemoUser : kLiveStar, 0);
        album->startAsyncRequestData(true);
        ASSERT_TRUE(waitForCall(kListCall, calls + 1));
        // The other user's album keeps its three photos, so there is no change to wait for and the
        // reply is simply given time to be handled.
        settle();
        EXPECT_EQ(album->arrPhotos()->size(), c.left) << c.own;
        EXPECT_EQ(album->hvTableViewNumberOfRowsInSection(nullptr, 0), c.own ? 0 : 1);
        if (c.message) {
            EXPECT_EQ(labelsShowing(*album->view(), c.message), 1) << "the passing message alone";
            advance(3);
            EXPECT_EQ(labelsShowing(*album->view(), c.message), 1) << "kept on the empty page once the message has gone";
            keepRender(*album->view(), "photo-album-empty.png");
        }
        // The page goes back to 1 in both cases, even where the old photos stay on screen.
        EXPECT_EQ(album->page(), 1) << "a fresh page starts from the first again";
        album->dismissViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(PhotoAlbumTest, WithoutNetworkOrWithAFailedCallTheListStays)
{
    auto album = openAlbum<UserPhotosViewController>(kLiveStar, 4, true);
    ASSERT_EQ(album->arrPhotos()->size(), 4u);
    EXPECT_EQ(album->m_titleLabel->text(), "Ta的相册");

    // The override is set through a static call and is not tied to this album. It is taken back
    // right after the refused refresh, because the second half needs a request to go out.
    Reachability::setOverride(NetworkStatus::NotReachable);
    const size_t calls = callsOf(kListCall);
    album->startAsyncRequestData(true);
    EXPECT_TRUE(shows(*album->view(), "网络不可用，请检查！"));
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(callsOf(kListCall), calls);

    advance(3);
    service.setReply(kListCall, {{"status", 0}, {"errorcode", "服务忙"}});
    album->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return shows(*album->view(), "网络连接超时！"); }));
    EXPECT_EQ(album->arrPhotos()->size(), 4u);
    // A failed refresh leaves the next page at 2, unlike an empty one, which sets it back to 1, so
    // loading more goes on from where the list stood.
    EXPECT_EQ(album->page(), 2);
}

// A first page that fails leaves no loading sign, and the empty album says so on its page;
// once the service answers again, a tap on that loads the photos.
TEST_F(PhotoAlbumTest, AFailedFirstPageSaysSoOnThePageAndATapLoadsIt)
{
    service.photos().setPhotos(kLiveStar, 4);
    // Set before the album is presented, because its first request starts without being asked for.
    service.setReply(kListCall, {{"status", 0}, {"errorcode", "服务忙"}});
    auto album = std::make_shared<UserPhotosViewController>();
    album->setUserID(kLiveStar);
    album->setIsOther(true);
    drawer->presentViewController(album, false);
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return shows(*album->view(), "网络连接超时！"); }));
    EXPECT_FALSE(loadingShown(*album->view())) << "the loading sign ends with the failure";
    // The passing message has to run out first; the check after it is for the note that stays on
    // the page.
    advance(LMProgressHUD::kMessageSeconds + 0.5);
    auto note = EmptyListNote::shownOver(*album->m_tableView);
    ASSERT_TRUE(note);
    EXPECT_TRUE(uitest::isVisible(*note));
    EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText));

    // Ends the forced failure. The four photos given at the start are still there, so the tap on
    // the note can load them.
    service.clearOverrides();
    uitest::tap(*note);
    advance(HVTableView::kReloadDelay);
    ASSERT_TRUE(waitFor([&] { return album->arrPhotos()->size() == 4u; }));
    EXPECT_FALSE(EmptyListNote::shownOver(*album->m_tableView));
}

TEST_F(PhotoAlbumTest, TheCameraChoiceWithoutACameraOnlyAlerts)
{
    logIn();
    auto album = openAlbum<PhotosViewController>(kDemoUser, 1, false);
    // Without a still picture there is no camera, and choosing it below must end in the alert,
    // with no picker presented.
    UIImagePickerController::setCameraStill(nullptr);
    album->actionUpload(album->uploadBtn.get());
    auto sheet = uitest::findOfClass<UIActionSheet>(*album->view());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "上传照片");
    advance(1);
    uitest::tap(*uitest::findByText(*sheet, "相机拍摄"));
    advance(1);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没摄像头可用");
    EXPECT_FALSE(album->presentedViewController());
}

} // namespace
