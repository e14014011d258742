/*
 * Checks an image holder that shows a placeholder, downloads a picture and asks its target view to
 * redraw. A loopback server supplies the pictures, so requests take the real path through the
 * image manager and its cache. Results arrive on the main run loop, which each test drives with
 * runUntil until a condition holds or time runs out. The memory cache is shared between tests and
 * is therefore cleared before and after each one.
 */
#include "shell/ui/LMImage.h"
#include "shell/ui/RootViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"
#include "tests/platform/foundation/TempHome.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/shell/ui/TestImages.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Colours are written as alpha, red, green, blue, so this is opaque red.
constexpr uint32_t kRed = 0xffff0000;

// The served picture: 20 x 10 red pixels as PNG.
std::string redPNG()
{
    auto image = solidImage(20, 10, kRed);
    std::string bytes;
    // Cairo hands over the PNG in pieces, and each is appended to the string passed through the
    // closure pointer. Any status but success would stop the writing.
    cairo_surface_write_to_png_stream(
        image->surface(),
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

struct LMImageTest : testing::Test {
    TempHome home; // downloads land in its caches folder
    LoopbackServer peer;
    std::shared_ptr<UIImage> defaultImage = solidImage(4, 4, 0xff0000ff);
    std::shared_ptr<UIView> target = std::make_shared<UIView>();

    void SetUp() override
    {
        WebImageManager::shared().clearMemory();
        peer.server.Get("/avatar.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(redPNG(), "image/png");
        });
        // The handler blocks until the test releases it, which gives the test a moment when the
        // download is certainly under way.
        peer.server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            peer.holdUntilReleased();
            res.set_content(redPNG(), "image/png");
        });
        peer.start();
        // Clears the view's redraw mark, so that a mark found later must come from the image
        // holder.
        target->didDisplay();
    }
    void TearDown() override
    {
        // Downloads are stopped before the cache is emptied, so that a late one does not fill it
        // again for the next test.
        WebImageManager::shared().cancelAll();
        WebImageManager::shared().clearMemory();
    }

    // The name is joined on directly, so the root has to end in a slash and the name must not
    // begin with one.
    std::string url(const char* name) const { return peer.root() + name; }
};

TEST_F(LMImageTest, ShowsTheDefaultImageThenTheDownloadAndRedrawsTheTarget)
{
    auto holder = LMImage::create(url("avatar.png"), defaultImage, target);
    EXPECT_EQ(holder->image(), defaultImage);
    EXPECT_FALSE(target->needsDisplay());

    ASSERT_TRUE(RunLoop::main().runUntil([&] { return holder->image() != defaultImage; }, 5s));
    EXPECT_EQ(holder->image()->pixelWidth(), 20);
    EXPECT_TRUE(target->needsDisplay());
}

TEST_F(LMImageTest, FailedDownloadKeepsThePlaceholderAndReportsTheError)
{
    auto holder = std::make_shared<LMImage>();
    holder->setTarget(target);
    int calls = 0;
    std::optional<Error> error;
    // The server has no route for this name and answers 404. The load then reports a bad response
    // with no image, and the holder keeps its placeholder without marking the target.
    holder->setImageWithURL(url("missing.png"), defaultImage,
                            [&](std::shared_ptr<UIImage> image, const std::optional<Error>& e, ImageCacheType) {
                                ++calls;
                                EXPECT_EQ(image, nullptr);
                                error = e;
                            });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls > 0; }, 5s));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, URLErrorBadServerResponse);
    EXPECT_EQ(holder->image(), defaultImage);
    EXPECT_FALSE(target->needsDisplay());
}

TEST_F(LMImageTest, ReleasedHolderDropsTheResult)
{
    auto holder = std::make_shared<LMImage>();
    holder->setTarget(target);
    int calls = 0;
    holder->setImageWithURL(url("slow.png"), defaultImage,
                            [&](std::shared_ptr<UIImage>, const std::optional<Error>&, ImageCacheType) { ++calls; });
    // The holder may go only once its request has reached the server; otherwise the test could
    // pass without a download ever being in progress.
    ASSERT_TRUE(peer.waitForHeld(1));
    holder.reset();
    peer.release();

    // A later load completes; the dropped one must not have.
    auto later = LMImage::create(url("avatar.png"), nullptr, target);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return later->image() != nullptr; }, 5s));
    // Here running out of time is the success: the dropped callback gets another 300 ms to appear
    // and must not.
    EXPECT_FALSE(RunLoop::main().runUntil([&] { return calls > 0; }, 300ms));
}

TEST_F(LMImageTest, RoundedDrawingCutsTheImageAgainEachTime)
{
    const double scale = UIScreen::mainScreen().scale();
    auto holder = std::make_shared<LMImage>();
    // The rectangle is recorded even when there is no image to draw.
    holder->drawInRect(CGRectMake(1, 2, 3, 4), CGSizeMake(20, 20), 5); // no image: nothing, no crash
    EXPECT_EQ(holder->image(), nullptr);
    EXPECT_EQ(holder->lastDrawnRect(), CGRectMake(1, 2, 3, 4));

    holder->setImage(solidImage(20, 20, kRed));
    holder->drawInRect(CGRectMake(0, 0, 20, 20), CGSizeMake(20, 20), 5);
    auto once = holder->image();
    ASSERT_NE(once, nullptr);
    // The corner radius of 5 leaves the outermost pixel transparent, while the centre, point 10
    // times the screen scale, keeps its red.
    EXPECT_EQ(once->pixelAt(0, 0), 0u);
    EXPECT_EQ(once->pixelAt(int(10 * scale), int(10 * scale)), kRed);

    // Drawing replaces the held image with the cut one, so a new size gives a new object, 10
    // points wide times the scale.
    holder->drawInRect(CGRectMake(0, 0, 10, 10), CGSizeMake(10, 10), 2);
    EXPECT_NE(holder->image(), once);
    EXPECT_EQ(holder->image()->pixelWidth(), int(10 * scale));
    EXPECT_EQ(holder->lastDrawnRect(), CGRectMake(0, 0, 10, 10));
}

TEST_F(LMImageTest, ScreensLoadAUrlIntoAnImageView)
{
    auto view = std::make_shared<UIImageView>(defaultImage);
    RootViewController::setImgWith(*view, url("avatar.png"));
    // No placeholder is passed, so the old picture is gone at once and the view stays empty until
    // the download arrives.
    EXPECT_EQ(view->image(), nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->image() != nullptr; }, 5s));
    EXPECT_EQ(view->image()->pixelAt(0, 0), kRed);
}

} // namespace
