// A list's photo downloads through the shared image cache, against the stand-in's pictures (names
// no other test fetches, so that none is cached yet).
#include "room/AudiencePhotoDownloads.h"
#include "tests/room/ServeUntil.h"

#include "platform/ui/webimage/WebImageManager.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

TEST(AudiencePhotoDownloadsTest, CancellingTheListsDownloadsLeavesOthersRunning)
{
    StandinService service;
    ASSERT_TRUE(service.start());
    AudiencePhotoDownloads list;
    int listed = 0;
    for (const char* name : {"avatar/41001.png", "avatar/41002.png"})
        list.fetch(service.webRoot() + "img/" + name, [&](auto) { ++listed; });
    EXPECT_EQ(list.running(), 2u);
    bool othersArrived = false;
    WebImageManager::shared().download(service.webRoot() + "img/seat/1.png",
                                       [&](auto image, const auto&, ImageCacheType) { othersArrived = image != nullptr; });
    list.cancelAll();
    EXPECT_TRUE(serveUntil([&] { return othersArrived; }));
    EXPECT_EQ(listed, 0);

    list.fetch(service.webRoot() + "img/avatar/41003.png", [&](auto) { ++listed; });
    EXPECT_TRUE(serveUntil([&] { return listed == 1; }));
    EXPECT_EQ(list.running(), 0u);
    service.stop();
}

} // namespace
