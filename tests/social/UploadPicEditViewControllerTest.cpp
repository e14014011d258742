// The upload screen: where the picture and its first box go, how avatar boxes stay square, the
// exact multipart body, and uploads of photos and avatars to the stand-in service on loopback.
#include "social/UploadPicEditViewController.h"
#include "tests/service/DemoLogin.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"
#include "tests/social/TestPictures.h"

#include "platform/foundation/AppFolders.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/UserInfo.h"
#include "shell/ui/ImageRepresentation.h"
#include "tools/standin/UploadDesk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using namespace lumora;
using namespace std::chrono_literals;

// Exercises the crop box and the upload screen around it, from plain geometry up to complete
// uploads. The geometry and request tests need no service. The fixture's tests present the screen
// over a root controller, tap its buttons and run the main loop until the service has answered,
// then read back what arrived there. Success shows as the screen closing and the watcher counting
// one upload; failure shows as a text on a screen that stays open. Boxes are in the crop view's
// own points, so pixel sizes depend on the scale at which the picture is shown.
CGRect box(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return CGRectMake(x, y, w, h); }

// The crop view's height for a picture: the application frame less the bars.
CGFloat available() { return UIScreen::mainScreen().applicationFrame().size.height - 113; }

TEST(MyYACropImageTest, AvatarResizesAreSquaredAroundTheOneCornerThatStayed)
{
    // Its right and bottom edges lie at 200. A resize is judged by which corners of this box the
    // asked box still shares.
    const CGRect first = box(100, 100, 100, 100);
    // The squared side is the smaller of the asked width and height, measured from the shared
    // corner. Asking for (80, 110, 120, 90) keeps the corner at (200, 200), so the side is 90 and
    // the origin becomes 200 - 90 = 110 both ways. A box of unchanged size counts as a move and
    // needs no shared corner. A resize sharing none or two corners is dropped and the earlier box
    // stays.
    struct Case {
        const char* what;
        CGRect asked;
        CGRect shown;
    } cases[] = {
        {"a move passes", box(120, 110, 100, 100), box(120, 110, 100, 100)},
        {"bottom-right dragged", box(100, 100, 120, 90), box(100, 100, 90, 90)},
        {"top-left dragged", box(80, 110, 120, 90), box(110, 110, 90, 90)},
        {"top-right dragged", box(110, 100, 90, 120), box(110, 100, 90, 90)},
        {"bottom-left dragged", box(100, 80, 130, 120), box(100, 80, 120, 120)},
        {"no corner stayed", box(90, 90, 120, 130), first},
        {"two corners stayed", box(100, 100, 130, 100), first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MyYACropImage crop(box(0, 0, 300, 300));
        // The first box has nothing to be compared with, so it is taken as it is; from then on
        // notfirst() is true and the corner rule applies.
        crop.startCropImageFrom(first);
        EXPECT_TRUE(crop.notfirst());
        crop.startCropImageFrom(c.asked);
        EXPECT_EQ(crop.cropRect(), c.shown);
        // The box to compare with follows the box shown, not the one asked for, so the next resize
        // starts from what the user sees.
        EXPECT_EQ(crop.beforeRect(), c.shown);
    }

    MyYACropImage photo(box(0, 0, 300, 300));
    photo.setIsPhoto(true);
    photo.startCropImageFrom(first);
    photo.startCropImageFrom(box(100, 100, 120, 90));
    EXPECT_EQ(photo.cropRect(), box(100, 100, 120, 90)) << "album boxes pass as asked";
}

TEST(MyYACropImageTest, DraggingACornerWithTheFingerKeepsTheAvatarBoxSquare)
{
    auto crop = std::make_shared<MyYACropImage>(box(0, 0, 300, 300));
    crop->setImage(testPicture(300, 300));
    crop->startCropImageFrom(box(100, 100, 100, 100));
    // The drag starts on the box's bottom-right corner and moves it by (20, -10). That asks for
    // 120 x 90 and gives a square of 90.
    uitest::drag(*crop, {200, 200}, {220, 190});
    EXPECT_EQ(crop->cropRect(), box(100, 100, 90, 90));
    // The box now spans 100 to 190, so (150, 150) is inside it, and the offset (10, 20) is added
    // to its origin without changing its size.
    uitest::drag(*crop, {150, 150}, {160, 170});
    EXPECT_EQ(crop->cropRect(), box(110, 120, 90, 90)) << "inside the box the finger moves it";
    // The offset (240, 230) would put the origin at (350, 350). It is held at 300 - 90 = 210,
    // which keeps the far edges on the view's edge.
    uitest::drag(*crop, {160, 170}, {400, 400});
    EXPECT_EQ(crop->cropRect(), box(210, 210, 90, 90)) << "the box stays inside the view";
    // Picture and view are both 300 wide and high, so a point is a pixel here and the 90-point box
    // cuts out 90 pixels.
    auto part = crop->cropImage();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 90);
    EXPECT_EQ(part->pixelHeight(), 90);
}

TEST(UploadPicEditPlacementTest, ThePictureFillsTheBoxsHeightOrWidthAndTheFirstBoxIsCentred)
{
    // The picture is fitted into an area 300 wide and A high whose corner is at (10, 54), and is
    // centred along the side it does not fill.
    const CGFloat A = available();
    // The first box's side is the smallest of the shown width, the shown height and 150. A picture
    // of 100 x 400 fills the height and is A / 4 wide: with A at 400 that would be 100 wide,
    // starting at x = 110, with a box of 100. The 200 x 200 picture is enlarged to 300 x 300, so
    // its box stops at 150.
    struct Case {
        const char* what;
        int width, height;
        CGRect frame;
        CGFloat side;
    } cases[] = {
        {"tall", 100, 400, box((300 - A / 4) / 2 + 10, 54, A / 4, A), std::min<CGFloat>(A / 4, 150)},
        {"wide, below 150 high", 300, 100, box(10, (A - 100) / 2 + 54, 300, 100), 100},
        {"square", 200, 200, box(10, (A - 300) / 2 + 54, 300, 300), 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_shared<UploadPicEditViewController>();
        screen->setImage(testPicture(c.width, c.height));
        // Asking for the view builds the screen, so the picture has to be set before this; the
        // crop view is read only afterwards.
        screen->view();
        const CGRect frame = screen->cropImage->frame();
        EXPECT_NEAR(frame.origin.x, c.frame.origin.x, 1e-9);
        EXPECT_NEAR(frame.origin.y, c.frame.origin.y, 1e-9);
        EXPECT_NEAR(frame.size.width, c.frame.size.width, 1e-9);
        EXPECT_NEAR(frame.size.height, c.frame.size.height, 1e-9);
        // This box is relative to the crop view, so the 10 and 54 of the frame's origin do not
        // enter. For the square picture its origin is (300 - 150) / 2 = 75.
        const CGRect first = screen->cropImage->cropRect();
        EXPECT_NEAR(first.size.width, c.side, 1e-9);
        EXPECT_NEAR(first.size.height, c.side, 1e-9);
        EXPECT_NEAR(first.origin.x, (frame.size.width - c.side) / 2, 1e-9);
        EXPECT_NEAR(first.origin.y, (frame.size.height - c.side) / 2, 1e-9);
    }
}

TEST(UploadPicEditRequestTest, TheBodyIsOneTextPartPerFieldThenThePictureAndTheClosingDelimiter)
{
    // The bytes end in a line break and two dashes, like the start of a delimiter, to show that
    // picture data is copied without being escaped or cut.
    const std::string picture = "\x89PNG-bytes\r\n--";
    UploadPicEditViewController::PictureData data{{picture.begin(), picture.end()}, "image.png"};
    // The empty sid must still get its own part, and args is already percent-encoded and must not
    // be encoded a second time.
    const auto request = UploadPicEditViewController::uploadRequest(
        data, {{"mtd", "MobileService.PhotoService.uploadPhoto"}, {"args", "%7B%7D"}, {"sid", ""}}, "photo");
    // Every delimiter is two dashes and the boundary; the last has two more dashes behind it and
    // no line break. An empty value leaves the blank line that ends the part's headers directly
    // followed by the line break that ends the part.
    const std::string expected =
        "--0xGrDvRfUgUnHvS\r\nContent-Disposition: form-data; name=\"mtd\"\r\n\r\nMobileService.PhotoService.uploadPhoto\r\n"
        "--0xGrDvRfUgUnHvS\r\nContent-Disposition: form-data; name=\"args\"\r\n\r\n%7B%7D\r\n"
        "--0xGrDvRfUgUnHvS\r\nContent-Disposition: form-data; name=\"sid\"\r\n\r\n\r\n"
        "--0xGrDvRfUgUnHvS\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"image.png\"\r\n"
        "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n" +
        picture + "\r\n--0xGrDvRfUgUnHvS--";
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()), expected);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, ClientConfig::webRoot() + "MServices.php");
    EXPECT_EQ(request.timeout, std::chrono::milliseconds(10000));
    EXPECT_EQ(request.cachePolicy, URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    ASSERT_TRUE(findHeader(request.headers, "Content-Type"));
    EXPECT_EQ(*findHeader(request.headers, "Content-Type"), "multipart/form-data; boundary=0xGrDvRfUgUnHvS");
    // The length covers the whole body with delimiters and part headers, not just the picture.
    EXPECT_EQ(*findHeader(request.headers, "Content-Length"), std::to_string(expected.size()));
}

// Counts how often the screen reports a finished upload, so a test can tell one report from none
// or several.
struct UploadWatcher : LoginRefresh {
    void uploadPhotoReloadData() override { ++uploads; }
    int uploads = 0;
};

// The screen presented over a window's root, the demo user logged in through the service.
class UploadScreenTest : public ServiceLoopbackTest {
protected:
    // The service must be running before the login, which goes through it. Clearing the requests
    // afterwards removes the login's own, so tests see just what the screen sends. A failed login
    // is fatal here, and the test body is then not run.
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        ASSERT_TRUE(logInDemoUser());
        service.clearRequests();
    }
    // The application and the user's record are shared by the whole process, so both are emptied
    // before the next test, while the service is still there.
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    // Picture, kind and watcher are set before presenting, because presenting loads the view,
    // which is laid out from them. The second on the main loop lets the presentation finish before
    // anything is tapped.
    std::shared_ptr<UploadPicEditViewController> present(std::shared_ptr<UIImage> picture, bool isPhoto)
    {
        auto screen = std::make_shared<UploadPicEditViewController>();
        screen->setImage(std::move(picture));
        screen->setIsPhoto(isPhoto);
        screen->setPhotoRefresh(watcher);
        root->presentViewController(screen, false);
        RunLoop::main().advance(1s);
        return screen;
    }
    // Taps "确定" in the avatar confirmation.
    static void confirm(int tag)
    {
        auto alerts = UIAlertView::visibleAlerts();
        // A fatal check leaves just this helper, not the calling test; it stops the code below
        // from indexing an empty list.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), "确定修改头像?");
        EXPECT_EQ(alerts[0]->tag(), tag);
        RunLoop::main().advance(1s);
        uitest::tap(*uitest::findByText(*alerts[0], "确定"));
    }
    // Returns a copy of the earliest request that carries a file under this part name, or nothing
    // when no such request came.
    std::optional<ReceivedRequest> upload(const std::string& part) const
    {
        for (const auto& r : service.requests())
            if (r.files.count(part))
                return r;
        return std::nullopt;
    }
    static bool shows(UIView& view, const std::string& text) { return uitest::findByText(view, text) != nullptr; }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UploadWatcher> watcher = std::make_shared<UploadWatcher>();
};

TEST_F(UploadScreenTest, AWholePictureBecomesAnAlbumPhotoWithTheSignedFieldsAndItsBytesIntact)
{
    auto picture = testPicture(240, 180);
    auto screen = present(picture, true);
    keepRender(*window, "upload-photo-screen.png");
    uitest::tap(*screen->allBtn);
    // The answer arrives through the main loop, so the closing has to be waited for; the checks
    // below rely on the upload being complete.
    ASSERT_TRUE(waitFor([&] { return root->presentedViewController() == nullptr; })) << "closes after success";
    EXPECT_EQ(watcher->uploads, 1);

    auto sent = upload("photo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(fieldValue(sent->fields, "mtd"), "MobileService.PhotoService.uploadPhoto");
    EXPECT_EQ(fieldValue(sent->fields, "args"), "%7B%7D");
    EXPECT_EQ(fieldValue(sent->fields, "uid"), UserInfo::sharedInstance().userId);
    // Encoding the same picture again must give the same bytes, which makes the comparison with
    // the sent file exact.
    const auto png = ImageRepresentation::png(*picture);
    EXPECT_EQ(sent->files.at("photo").filename, "image.png");
    EXPECT_EQ(sent->files.at("photo").content, std::string(png.begin(), png.end()));
    // Each search starts where the previous name was found, so a field that comes too early is
    // missed and fails the test. The picture is last, so its bytes cannot be searched before the
    // text fields.
    size_t at = 0;
    for (const char* name : {"mtd", "imei", "args", "pid", "sid", "uid", "st", "key", "photo"}) {
        const size_t found = sent->body.find(std::string("name=\"") + name + "\"", at);
        ASSERT_NE(found, std::string::npos) << name << " in order";
        at = found;
    }
    EXPECT_TRUE(sent->body.ends_with("\r\n--0xGrDvRfUgUnHvS--"));

    // The service keeps the photo and serves it as it came.
    const auto photos = service.uploads().photosOf(UserInfo::sharedInstance().userId);
    ASSERT_EQ(photos.size(), 1u);
    const std::string url = photos[0].value("url", "");
    // The stored address starts with a placeholder for the service's root, which is cut off by its
    // length and replaced by the root in use.
    auto served = HttpClient::getSynchronously(service.webRoot() + url.substr(std::string("${WEB_ROOT}").size()), 5s);
    EXPECT_EQ(served.response.body, png);
}

TEST_F(UploadScreenTest, ACroppedAvatarIsConfirmedSentSquareAndShownFromTheUsersRecordReadAgain)
{
    auto screen = present(testPicture(400, 300), false);
    // A copy, since the upload changes the user's record.
    const std::string before = UserInfo::sharedInstance().userPhoto;
    uitest::tap(*screen->cutBtn);
    confirm(UploadPicEditViewController::kCropConfirmTag);
    ASSERT_TRUE(waitFor([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_EQ(watcher->uploads, 1);

    auto sent = upload("userLogoInfo");
    ASSERT_TRUE(sent);
    EXPECT_EQ(fieldValue(sent->fields, "mtd"), "MobileService.UserService.setUserInfo");
    auto avatar = UIImage::imageWithData({sent->files.at("userLogoInfo").content.begin(),
                                          sent->files.at("userLogoInfo").content.end()});
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->pixelWidth(), avatar->pixelHeight()) << "the first box of an avatar is square";
    // The 400 x 300 picture is shown 300 wide and 225 high, so the box gets the full 150. At 400 /
    // 300 pixels per point that is 200 pixels.
    EXPECT_EQ(avatar->pixelWidth(), 200) << "150 of the 300 points the 400 pixels are shown in";

    const std::string now = UserInfo::sharedInstance().userPhoto;
    EXPECT_NE(now, before);
    auto served = HttpClient::getSynchronously(now, 5s);
    EXPECT_EQ(served.response.text(), sent->files.at("userLogoInfo").content);
}

TEST_F(UploadScreenTest, FailedUploadsSayWhyFromEitherButtonAndTheScreenStays)
{
    // Just the errorcode text of a refusal reaches the user; a missing text, an unreadable answer
    // and an empty one share the same message.
    struct Case {
        const char* what;
        std::function<void(StandinService&)> arrange;
        const char* shown;
    } cases[] = {
        {"a refusal", [](StandinService& s) { s.setReply("MobileService.PhotoService.uploadPhoto", {{"status", 0}, {"errorcode", "相册已满"}}); }, "相册已满"},
        {"a refusal without text", [](StandinService& s) { s.setReply("MobileService.PhotoService.uploadPhoto", {{"status", 3}}); }, "网络连接超时！"},
        {"no JSON", [](StandinService& s) { s.setRawReply("/MServices.php", {200, "<html>busy</html>", "text/html"}); }, "网络连接超时！"},
        {"nothing back", [](StandinService& s) { s.setRawReply("/MServices.php", {200, "", "text/plain"}); }, "网络连接超时！"},
    };
    for (const Case& c : cases) {
        for (bool crop : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (crop ? ", crop" : ", whole"));
            // Marked as an album photo, so the crop button uploads at once without the avatar's
            // confirmation.
            auto screen = present(testPicture(120, 90), true);
            c.arrange(service);
            uitest::tap(crop ? *screen->cutBtn : *screen->allBtn);
            EXPECT_TRUE(waitFor([&] { return shows(*screen->view(), c.shown); }));
            EXPECT_EQ(root->presentedViewController(), screen);
            EXPECT_EQ(watcher->uploads, 0);
            // The message gets time to go and the screen is closed, so the root can present the
            // next one. Clearing the overrides lets the next round start from the service's normal
            // answers.
            RunLoop::main().advance(3s);
            screen->leftDrawerButtonPress(nullptr);
            RunLoop::main().advance(1s);
            service.clearOverrides();
        }
    }
}

TEST_F(UploadScreenTest, WithoutNetworkOrWithTooLargeAPictureNothingIsSent)
{
    auto screen = present(testPicture(120, 90), true);
    Reachability::setOverride(NetworkStatus::NotReachable);
    uitest::tap(*screen->allBtn);
    EXPECT_TRUE(shows(*screen->view(), "网络不可用，请检查！"));
    // The override outlives this step; without setting it back, the large picture would be stopped
    // by the network check and never reach the size check.
    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    RunLoop::main().advance(3s);

    // The overlay shows at once while the picture is encoded off the main loop. A crop refused
    // as too large leaves the whole picture to the whole-picture button (refused too here).
    screen->setImage(testPicture(1600, 1600, true));
    screen->setCropWithImage(screen->image());
    // The first box covers half of the 300 points shown, so the crop is 800 x 800 pixels and still
    // about 1.9 MB of noise.
    uitest::tap(*screen->cutBtn);
    EXPECT_TRUE(uitest::findOfClass<ProgressHUD>(*screen->view()));
    ASSERT_TRUE(waitFor([&] { return shows(*screen->view(), "图片超过限制，请用截图！"); }));
    // The refused crop has not replaced the screen's picture.
    EXPECT_EQ(screen->image()->pixelWidth(), 1600);
    // Lets the first message disappear, as the next wait looks for the same text and would
    // otherwise find the old one.
    RunLoop::main().advance(3s);
    uitest::tap(*screen->allBtn);
    ASSERT_TRUE(waitFor([&] { return shows(*screen->view(), "图片超过限制，请用截图！"); }));
    // A request sent by mistake could still be on its way, so its absence is checked after things
    // have settled.
    settle();
    EXPECT_FALSE(upload("photo"));
    EXPECT_EQ(root->presentedViewController(), screen);
}

TEST_F(UploadScreenTest, APictureChosenAgainReplacesTheOldOneAndStartsAFreshBox)
{
    const auto folder = AppFolders::home() / "Library-pictures";
    std::filesystem::create_directories(folder);
    // The one picture in the folder is narrow and tall, unlike the wide one it replaces, so both
    // its width and its placement tell them apart.
    ASSERT_TRUE(testPicture(90, 300)->writePNG((folder / "tall.png").string()));
    UIImagePickerController::setPhotoLibraryFolder(folder);

    auto screen = present(testPicture(400, 300), false);
    screen->cropImage->startCropImageFrom(CGRectMake(0, 0, 120, 90));
    uitest::tap(*screen->reselectBtn);
    RunLoop::main().advance(1s);
    // The cast gives null when something other than the picker was presented.
    auto picker = std::dynamic_pointer_cast<UIImagePickerController>(screen->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceTypePhotoLibrary);
    uitest::tap(*picker->view()->viewWithTag(100));
    RunLoop::main().advance(1s);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(screen->image()->pixelWidth(), 90);
    EXPECT_NEAR(screen->cropImage->frame().size.height, available(), 1e-9) << "placed afresh for its shape";
    // At 90 x 300 the shown width is 0.3 of the height, so the box may be narrower than 150 and
    // its side is taken from the frame.
    const CGFloat width = screen->cropImage->frame().size.width;
    EXPECT_EQ(screen->cropImage->cropRect().size.width, std::min<CGFloat>(width, 150)) << "a fresh first box";
}

} // namespace
