/*
 * Drives a zooming photo page, a loader for a picture in two sizes, and the saving of images to a
 * photo album, with a fixture for each area. The page tests hand touches straight to the view and
 * move the run loop's time by hand. The loader tests fetch from a loopback server or from files in
 * a temporary home, and wait for real answers with a time limit. What the code under test reports
 * back is gathered in a tap counter, an event log or a stored error, which the tests read after
 * letting the run loop go on. Order matters throughout: a touch, a release or a cancel has to fall
 * before or after a certain delay or answer to reach the path under test.
 */
#include "platform/ui/photos/GalleryPhoto.h"
#include "platform/ui/photos/GalleryPhotoView.h"
#include "platform/ui/photos/PhotoAlbumSave.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITouch.h"
#include "tests/platform/foundation/TempHome.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/ui/PngBytes.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Goes through PNG bytes and back, so the image comes out of the decoder as a loaded one would;
// the string is copied into bytes because imageWithData takes a vector.
std::shared_ptr<UIImage> galleryImage(int width, int height)
{
    const std::string bytes = pngBytes(width, height);
    return UIImage::imageWithData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void advanceSeconds(double s) { RunLoop::main().advance(seconds(s)); }

// --- The zooming page ---------------------------------------------------------------------------

struct TapCounter : GalleryPhotoViewDelegate {
    int taps = 0;
    void didTapPhotoView(GalleryPhotoView*) override { ++taps; }
};

// The page is 320 x 480, the size from which the offsets and centres below are worked out. The
// fixture holds the counter itself, so a test can read the taps at any moment.
struct GalleryPhotoViewTest : testing::Test {
    std::shared_ptr<GalleryPhotoView> page = GalleryPhotoView::initWithFrame(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<TapCounter> counter = std::make_shared<TapCounter>();

    GalleryPhotoViewTest() { page->setPhotoDelegate(counter); }

    // Begins and ends one touch at the same point with no time passing, calling the page's
    // handlers directly instead of going through hit testing. The tap count is given, not worked
    // out from earlier taps, so a caller that wants a double tap has to send the count of 2
    // itself.
    void tap(CGPoint at, int tapCount)
    {
        auto touch = std::make_shared<UITouch>(page, at, tapCount);
        page->touchesBegan({touch}, nullptr);
        touch->moveTo(at, UITouchPhaseEnded);
        page->touchesEnded({touch}, nullptr);
    }
    // A double tap as fingers give it: a first tap, then a second whose touches count two.
    void doubleTap(CGPoint at)
    {
        tap(at, 1);
        // 0.2 s is shorter than the half second a single tap waits, so the second tap still finds
        // the first one pending.
        advanceSeconds(0.2);
        tap(at, 2);
    }
};

TEST_F(GalleryPhotoViewTest, ASingleTapIsToldHalfASecondLaterUnlessASecondTapZooms)
{
    tap({160, 240}, 1);
    // 0.49 s and then 0.02 s more put the two checks on either side of the half second.
    advanceSeconds(0.49);
    EXPECT_EQ(counter->taps, 0);
    advanceSeconds(0.02);
    EXPECT_EQ(counter->taps, 1);

    doubleTap({160, 240});
    // Long enough for the first tap's delay to have run out, had the second tap not withdrawn it.
    advanceSeconds(1.0);
    EXPECT_EQ(counter->taps, 1) << "the double tap's first tap must not be told";
    EXPECT_DOUBLE_EQ(page->zoomScale(), 3.0);
    EXPECT_TRUE(page->isZoomed());
}

// The double tap zooms to a third of the page around the finger, moved back inside the page.
TEST_F(GalleryPhotoViewTest, ADoubleTapZoomsThreeTimesAroundTheFingerInsideThePageAndBack)
{
    // Worked for the bottom right: a rectangle of 106.7 x 160 centred on (315, 475) would start at
    // (261.7, 395), but may start no further than (213.3, 320), and three times that is (640,
    // 960). At the top left, 10 - 53.3 is negative and becomes 0.
    struct Case {
        CGPoint finger;
        CGPoint offset; // of the 3x content, whose visible third starts at 3 x the rectangle's origin
    } cases[] = {
        {{160, 240}, {320, 480}},   // centre: the rectangle (106.7, 160) of 106.7 x 160
        {{10, 10}, {0, 0}},         // top left: moved back to the origin
        {{315, 475}, {640, 960}},   // bottom right: moved back so that it ends at the page's corner
    };
    for (const Case& c : cases) {
        // Without this the next double tap would find the page zoomed and zoom it out.
        page->resetZoom();
        doubleTap(c.finger);
        EXPECT_DOUBLE_EQ(page->zoomScale(), 3.0);
        EXPECT_NEAR(page->contentOffset().x, c.offset.x, 0.5) << c.finger.x;
        EXPECT_NEAR(page->contentOffset().y, c.offset.y, 0.5) << c.finger.y;
    }
    // The last case left the page zoomed, so a touch counting two now has to bring it back to 1.
    advanceSeconds(0.5);
    tap({100, 100}, 2);
    advanceSeconds(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
    EXPECT_FALSE(page->isZoomed());
}

TEST_F(GalleryPhotoViewTest, ANewPageSizeScalesThePictureAndAPictureSmallerThanThePageIsCentred)
{
    // At zoom 2 the picture is 640 x 960. Halving the page halves the picture to 320 x 480, which
    // is still twice the new page, and the activity indicator moves to the new middle, (80, 120).
    page->setZoomScale(2.0);
    page->setFrame(CGRectMake(0, 0, 160, 240));
    EXPECT_EQ(page->imageView()->frame().size.width, 320);
    EXPECT_EQ(page->imageView()->frame().size.height, 480);
    EXPECT_EQ(page->contentSize().width, 320);
    EXPECT_EQ(page->activity()->center().x, 80);
    EXPECT_EQ(page->activity()->center().y, 120);

    page->setZoomScale(1.0);
    page->setFrame(CGRectMake(0, 0, 320, 480));
    // Centred by half the room left over: (320 - 100) / 2 = 110 and (480 - 50) / 2 = 215.
    page->imageView()->setFrame(CGRectMake(0, 0, 100, 50));
    page->layoutSubviews();
    EXPECT_EQ(page->imageView()->frame().origin.x, 110);
    EXPECT_EQ(page->imageView()->frame().origin.y, 215);
    // Here half the room left over would be (320 - 400) / 2 = -40, which would put the picture's
    // left edge out of reach; the two directions are handled apart, so the height is still
    // centred.
    page->imageView()->setFrame(CGRectMake(0, 0, 400, 50));
    page->layoutSubviews();
    EXPECT_EQ(page->imageView()->frame().origin.x, 0) << "wider than the page: from its left edge";
    EXPECT_EQ(page->imageView()->frame().origin.y, 215);
}

TEST_F(GalleryPhotoViewTest, ResetZoomShowsTheWholePageAndForgetsAPendingTap)
{
    doubleTap({50, 50});
    advanceSeconds(0.5);
    // This tap is still waiting when resetZoom runs. The count of 0 afterwards covers both it and
    // the first tap of the double tap before it.
    tap({50, 50}, 1);
    page->resetZoom();
    advanceSeconds(1.0);
    EXPECT_EQ(counter->taps, 0);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
    EXPECT_FALSE(page->isZoomed());
    EXPECT_EQ(page->contentOffset().x, 0);
    EXPECT_EQ(page->contentSize().width, 320);
}

// --- The loader ----------------------------------------------------------------------------------

struct LoaderLog : GalleryPhotoDelegate {
    // Calls in the order they came, the arrivals with the image's pixel width. The widths differ
    // between the served pictures, so an entry also tells which source it came from.
    std::vector<std::string> events;
    void galleryPhotoWillLoadThumbnailFromUrl(GalleryPhoto*) override { events.push_back("will url"); }
    void galleryPhotoWillLoadThumbnailFromPath(GalleryPhoto*) override { events.push_back("will path"); }
    void galleryPhotoDidLoadThumbnail(GalleryPhoto*, const std::shared_ptr<UIImage>& image) override
    {
        events.push_back("thumb " + std::to_string(image->pixelWidth()));
    }
    void galleryPhotoDidLoadFullsize(GalleryPhoto*, const std::shared_ptr<UIImage>& image) override
    {
        events.push_back("full " + std::to_string(image->pixelWidth()));
    }
};

struct GalleryPhotoLoaderTest : testing::Test {
    TempHome home;
    LoopbackServer server;
    std::shared_ptr<LoaderLog> log = std::make_shared<LoaderLog>();
    // Atomic, as is the counter below, because the server's handlers read and change them on its
    // own threads while the test uses them on the main one.
    std::atomic<bool> holdFull{false};
    std::atomic<int> fullRequests{0};

    GalleryPhotoLoaderTest()
    {
        server.server.Get("/thumb.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pngBytes(20, 10), "image/png");
        });
        server.server.Get("/full.png", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the hold, so a request that is later cancelled still counts.
            ++fullRequests;
            if (holdFull)
                server.holdUntilReleased();
            res.set_content(pngBytes(200, 100), "image/png");
        });
        // The request itself is answered; it is the body that cannot be decoded as a picture.
        server.server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("no picture", "text/plain");
        });
        server.start();
    }
    std::shared_ptr<GalleryPhoto> networkPhoto(const std::string& thumb = "thumb.png")
    {
        return GalleryPhoto::initWithThumbnailUrl(server.root() + thumb, server.root() + "full.png", log);
    }
    // The count is of events since the fixture was made, not since the last call, so it grows
    // through a test. False after 5 s without them.
    bool waitForEvents(size_t count)
    {
        return RunLoop::main().runUntil([&] { return log->events.size() >= count; }, 5s);
    }
};

TEST_F(GalleryPhotoLoaderTest, BothPicturesArriveFromTheirUrlsWithTheIndicatorShownMeanwhile)
{
    auto photo = networkPhoto();
    photo->loadThumbnail();
    EXPECT_TRUE(photo->isThumbLoading());
    EXPECT_TRUE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    photo->loadThumbnail(); // already on its way: not asked twice
    ASSERT_TRUE(waitForEvents(2));
    // The full size adds a single event, as only the thumbnail announces that it will load.
    photo->loadFullsize();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(log->events, (std::vector<std::string>{"will url", "thumb 20", "full 200"}));
    EXPECT_TRUE(photo->hasThumbLoaded());
    EXPECT_TRUE(photo->hasFullsizeLoaded());
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());

    photo->unloadFullsize();
    EXPECT_FALSE(photo->hasFullsizeLoaded());
    EXPECT_TRUE(photo->hasThumbLoaded());
}

TEST_F(GalleryPhotoLoaderTest, ReleasingAPictureOnItsWayCancelsItAndAFailureIsNotReported)
{
    holdFull = true;
    auto photo = networkPhoto("broken.png");
    photo->loadFullsize();
    // Makes sure the request has reached the server, so that unloading cancels a fetch truly under
    // way.
    ASSERT_TRUE(server.waitForHeld(1));
    photo->unloadFullsize();
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
    server.release();
    photo->loadThumbnail();
    RunLoop::main().runUntil([&] { return !photo->isThumbLoading(); }, 5s);
    // The condition never holds, so the loop simply runs for 300 ms: an event that must not come
    // cannot be waited for, only given time to show up.
    RunLoop::main().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(log->events, (std::vector<std::string>{"will url"}));
    EXPECT_FALSE(photo->hasFullsizeLoaded());
    EXPECT_FALSE(photo->hasThumbLoaded());
    EXPECT_FALSE(photo->isThumbLoading()) << "a failed picture may be asked again";
}

TEST_F(GalleryPhotoLoaderTest, OneSourceForBothSizesIsFetchedOnceEvenWhenTheThumbnailIsReleasedMeanwhile)
{
    auto photo = GalleryPhoto::initWithThumbnailUrl(server.root() + "full.png", server.root() + "full.png", log);
    // Both requests are made before the loop runs, so the second finds the first under way and
    // shares its answer.
    photo->loadThumbnail();
    photo->loadFullsize();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(log->events, (std::vector<std::string>{"will url", "thumb 200", "full 200"}));
    EXPECT_EQ(fullRequests, 1);

    photo->unloadFullsize();
    photo->loadFullsize(); // the thumbnail is there: no fetch at all
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(fullRequests, 1);

    auto again = GalleryPhoto::initWithThumbnailUrl(server.root() + "full.png", server.root() + "full.png", log);
    // Holds the shared fetch open until the thumbnail has been released; otherwise it could finish
    // first and serve both sizes.
    holdFull = true;
    again->loadThumbnail();
    again->loadFullsize();
    ASSERT_TRUE(server.waitForHeld(1));
    again->unloadThumbnail(); // the full size must now be fetched on its own
    server.release();
    // Waits on the photo instead of the log, which already holds the first photo's events.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return again->hasFullsizeLoaded(); }, 5s));
    EXPECT_FALSE(again->hasThumbLoaded());
    // One request for the first photo, then the second photo's shared fetch and its separate one
    // for the full size.
    EXPECT_EQ(fullRequests, 3);
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
}

TEST_F(GalleryPhotoLoaderTest, FilePicturesAreReadAwayFromTheMainThread)
{
    const auto thumb = home.path() / "t.png";
    const auto full = home.path() / "f.png";
    ASSERT_TRUE(writeFileAtomically(thumb, pngBytes(30, 10)));
    ASSERT_TRUE(writeFileAtomically(full, pngBytes(300, 10)));
    auto photo = GalleryPhoto::initWithThumbnailPath(thumb.string(), full.string(), log);
    photo->loadThumbnail();
    photo->loadFullsize();
    EXPECT_EQ(log->events, (std::vector<std::string>{"will path"})) << "nothing arrives inline";
    ASSERT_TRUE(waitForEvents(3));
    // The two reads may end in either order, so the thumbnail's entry is looked for in both
    // places: with "full 300" at 1, the entry at 2 is compared.
    EXPECT_EQ(log->events[1].substr(0, 5) == "thumb" ? log->events[1] : log->events[2], "thumb 30");
    EXPECT_TRUE(photo->hasFullsizeLoaded());
    EXPECT_FALSE(UIApplication::sharedApplication().isNetworkActivityIndicatorVisible());
}

// --- The photo-album save ----------------------------------------------------------------------

struct PhotoAlbumSaveTest : testing::Test {
    TempHome home;
    // Built from home, so it has to be declared after it.
    std::filesystem::path folder = home.path() / "album";
    int calls = 0;
    std::optional<Error> error;

    PhotoAlbumSaveTest() { UIImagePickerController::setPhotoLibraryFolder(folder); }
    ~PhotoAlbumSaveTest() override
    {
        // Both settings are static and outlive the test; putting them back here also covers a test
        // that an ASSERT ended early.
        PhotoAlbumAccess::setDenied(false);
        UIImagePickerController::setPhotoLibraryFolder(AppFolders::home() / "Pictures");
    }
    // Saves and checks that the completion runs exactly once, on the loop's next turn. The error
    // is overwritten by each save, so a success clears an earlier failure.
    void save(std::shared_ptr<UIImage> image)
    {
        const int before = calls;
        UIImageWriteToSavedPhotosAlbum(std::move(image), [this](const std::shared_ptr<UIImage>&, const std::optional<Error>& e) {
            ++calls;
            error = e;
        });
        EXPECT_EQ(calls, before) << "the completion never runs inline";
        RunLoop::main().runPending();
        EXPECT_EQ(calls, before + 1);
    }
    size_t picturesSaved() const
    {
        size_t n = 0;
        // With an error code the iterator does not throw when the folder is missing but equals the
        // end, so the count is 0.
        std::error_code ignored;
        for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder, ignored))
            ++n;
        return n;
    }
};

TEST_F(PhotoAlbumSaveTest, EachSaveAddsAPictureThatThePickerOffers)
{
    save(galleryImage(40, 30));
    EXPECT_FALSE(error);
    save(galleryImage(40, 30));
    EXPECT_FALSE(error);
    EXPECT_EQ(picturesSaved(), 2u);
    // The second save of an equal picture has to get a name of its own instead of replacing the
    // first.
    auto again = UIImage::imageWithContentsOfFile((folder / "IMG_0002.png").string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixelWidth(), 40);
}

TEST_F(PhotoAlbumSaveTest, RefusalsAndMissingPicturesEndInErrors)
{
    PhotoAlbumAccess::setDenied(true);
    save(galleryImage(4, 4));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kAssetsLibraryErrorDomain);
    EXPECT_EQ(error->code, -3310);

    // With access given back, the missing image is what fails, which shows in the different error
    // domain.
    PhotoAlbumAccess::setDenied(false);
    save(nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, kPhotoAlbumErrorDomain);
    EXPECT_EQ(picturesSaved(), 0u);
}

} // namespace
