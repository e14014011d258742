/*
 * Loads images into UIImageViews from a local HTTP server and checks what the view shows, what the
 * completion reports and which cache answered. Each test hands a Load's completion to the call and
 * then runs the main run loop until it is called. The image manager is shared by all tests, so the
 * fixture empties its memory before and after each one and cancels what is still running. Tests
 * about cancelling hold the server's answer back, act while the request is open, and only then
 * release it.
 */
#include "platform/ui/webimage/UIImageViewWebCache.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/foundation/TempHome.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/platform/ui/PngBytes.h"

#include <cairo.h>
#include <gtest/gtest.h>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

struct Load {
    int calls = 0;
    std::shared_ptr<UIImage> image;
    std::optional<Error> error;
    ImageCacheType cacheType = ImageCacheType::None;

    // The returned function keeps a plain pointer to this Load, so the Load must stay in place
    // until the completion has run or its load has been cancelled.
    WebImageManager::Completion completion()
    {
        return [this](std::shared_ptr<UIImage> i, const std::optional<Error>& e, ImageCacheType t) {
            // Counted rather than flagged, so that a completion delivered twice shows up.
            ++calls;
            image = std::move(i);
            error = e;
            cacheType = t;
        };
    }
    bool wait() const
    {
        return RunLoop::main().runUntil([this] { return calls > 0; }, 5s);
    }
};

// One pixel wide, unlike the served images of 4, 6 and 8 pixels, so a width tells which picture a
// view holds.
std::shared_ptr<UIImage> placeholderImage()
{
    const std::string bytes = pngBytes(1);
    return UIImage::imageWithData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

struct WebImageTest : testing::Test {
    TempHome home;
    LoopbackServer peer;
    std::shared_ptr<UIImage> placeholder = placeholderImage();

    void SetUp() override
    {
        WebImageManager::shared().clearMemory();
        auto serve = [](int width) {
            return [width](const httplib::Request&, httplib::Response& res) { res.set_content(pngBytes(width), "image/png"); };
        };
        peer.server.Get("/a.png", serve(4));
        peer.server.Get("/b.png", serve(6));
        // The request itself succeeds with an image content type, so the failure can only come
        // from decoding the bytes.
        peer.server.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\x89PNG but not really", "image/png");
        });
        // Keeps the request open until the test releases it, which lets a test cancel or replace a
        // load that is certainly in flight.
        peer.server.Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            peer.holdUntilReleased();
            res.set_content(pngBytes(8), "image/png");
        });
        peer.start();
    }
    void TearDown() override
    {
        // Loads are cancelled first, so none is left to call into a Load that ended with the test
        // body.
        WebImageManager::shared().cancelAll();
        WebImageManager::shared().clearMemory();
    }

    std::string url(const char* name) const { return peer.root() + name; }
    static int widthOf(const UIImageView& view) { return view.image() ? view.image()->pixelWidth() : 0; }

    // After the loads that must complete have done so, gives a wrongly delivered completion a
    // short, bounded chance to show up.
    static bool calledSoon(const Load& load)
    {
        return RunLoop::main().runUntil([&] { return load.calls > 0; }, 300ms);
    }
};

TEST_F(WebImageTest, ShowsPlaceholderAtOnceThenTheImage)
{
    auto view = std::make_shared<UIImageView>();
    Load load;
    UIImageViewWebCache::setImageWithURL(*view, url("a.png"), placeholder, load.completion());
    EXPECT_EQ(view->image(), placeholder);
    // Nothing is cached yet, so the completion must not run inside the call; the cache tests below
    // expect the opposite.
    EXPECT_EQ(load.calls, 0);

    ASSERT_TRUE(load.wait());
    EXPECT_EQ(load.calls, 1);
    EXPECT_FALSE(load.error);
    EXPECT_EQ(load.cacheType, ImageCacheType::None);
    EXPECT_EQ(view->image(), load.image);
    EXPECT_EQ(widthOf(*view), 4);
}

TEST_F(WebImageTest, FailuresKeepThePlaceholderAndReportTheError)
{
    // The server has no route for missing.png, so that case fails on the HTTP status, while
    // broken.png arrives and fails in decoding. The error domain tells the two kinds apart.
    struct Case {
        const char* path;
        const char* domain;
        long code;
    } cases[] = {
        {"missing.png", kURLErrorDomain, URLErrorBadServerResponse},
        {"broken.png", kWebImageErrorDomain, WebImageErrorUndecodable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto view = std::make_shared<UIImageView>();
        Load load;
        UIImageViewWebCache::setImageWithURL(*view, url(c.path), placeholder, load.completion());
        ASSERT_TRUE(load.wait());
        EXPECT_EQ(load.image, nullptr);
        ASSERT_TRUE(load.error);
        EXPECT_EQ(load.error->domain, c.domain);
        EXPECT_EQ(load.error->code, c.code);
        EXPECT_EQ(view->image(), placeholder);
    }

    auto view = std::make_shared<UIImageView>();
    Load load;
    UIImageViewWebCache::setImageWithURL(*view, "", placeholder, load.completion());
    // Checked without running the loop: this failure is reported before the call returns.
    ASSERT_EQ(load.calls, 1);
    EXPECT_EQ(load.error->code, URLErrorBadURL);
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(WebImageTest, NewerLoadOnTheSameViewCancelsTheOlder)
{
    auto view = std::make_shared<UIImageView>();
    Load older, newer;
    UIImageViewWebCache::setImageWithURL(*view, url("slow.png"), placeholder, older.completion());
    // Without this wait the second call could replace a load whose request had not reached the
    // server yet.
    ASSERT_TRUE(peer.waitForHeld(1));
    UIImageViewWebCache::setImageWithURL(*view, url("b.png"), nullptr, newer.completion());
    ASSERT_TRUE(newer.wait());
    // Released only after the newer image is in place, so an older answer that still got through
    // would come last and overwrite it, giving a width of 8 instead of 6.
    peer.release();

    EXPECT_FALSE(calledSoon(older));
    EXPECT_EQ(widthOf(*view), 6);
}

TEST_F(WebImageTest, CacheHitsAreSynchronousFromMemoryThenFromDisk)
{
    auto first = std::make_shared<UIImageView>();
    Load download;
    UIImageViewWebCache::setImageWithURL(*first, url("a.png"), placeholder, download.completion());
    ASSERT_TRUE(download.wait());

    auto second = std::make_shared<UIImageView>();
    Load hit;
    UIImageViewWebCache::setImageWithURL(*second, url("a.png"), placeholder, hit.completion());
    // No run loop turn happens between the call and this check, so the completion must have run
    // inside the call.
    EXPECT_EQ(hit.calls, 1);
    EXPECT_EQ(hit.cacheType, ImageCacheType::Memory);
    EXPECT_EQ(second->image(), download.image);

    // Empties memory only; the copy on disk stays and answers the next load.
    WebImageManager::shared().clearMemory();
    EXPECT_EQ(WebImageManager::shared().imageFromMemoryCache(url("a.png")), nullptr);
    Load fromDisk;
    UIImageViewWebCache::setImageWithURL(*second, url("a.png"), placeholder, fromDisk.completion());
    EXPECT_EQ(fromDisk.calls, 1);
    EXPECT_EQ(fromDisk.cacheType, ImageCacheType::Disk);
    EXPECT_EQ(widthOf(*second), 4);

    WebImageManager::shared().clearMemory();
    // With memory and disk both emptied, the image has to be downloaded again, so the placeholder
    // shows first and the cache type is None.
    std::filesystem::remove_all(AppFolders::caches());
    auto third = std::make_shared<UIImageView>();
    Load again;
    UIImageViewWebCache::setImageWithURL(*third, url("a.png"), placeholder, again.completion());
    EXPECT_EQ(third->image(), placeholder);
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(again.cacheType, ImageCacheType::None);
    EXPECT_EQ(widthOf(*third), 4);
}

TEST_F(WebImageTest, CancelAllDropsEveryLoadInFlight)
{
    auto one = std::make_shared<UIImageView>();
    auto two = std::make_shared<UIImageView>();
    Load first, second;
    UIImageViewWebCache::setImageWithURL(*one, url("slow.png"), placeholder, first.completion());
    UIImageViewWebCache::setImageWithURL(*two, url("slow.png"), placeholder, second.completion());
    // Both views ask for the same address, yet two held requests are expected: each load makes its
    // own.
    ASSERT_TRUE(peer.waitForHeld(2));
    WebImageManager::shared().cancelAll();
    peer.release();

    // The manager still loads afterwards.
    auto three = std::make_shared<UIImageView>();
    Load later;
    UIImageViewWebCache::setImageWithURL(*three, url("a.png"), nullptr, later.completion());
    ASSERT_TRUE(later.wait());

    EXPECT_FALSE(calledSoon(first));
    // The wait on the line above ran the loop for both loads, so a plain count is enough here.
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(one->image(), placeholder);
    EXPECT_EQ(two->image(), placeholder);
}

TEST_F(WebImageTest, ViewThatWentAwayGetsNothing)
{
    auto view = std::make_shared<UIImageView>();
    Load load;
    UIImageViewWebCache::setImageWithURL(*view, url("slow.png"), placeholder, load.completion());
    ASSERT_TRUE(peer.waitForHeld(1));
    // Drops the test's only reference while the request is held, so the answer arrives after the
    // view has gone. The Load outlives it and would record a stray call.
    view.reset();
    peer.release();
    EXPECT_FALSE(calledSoon(load));
}

} // namespace
