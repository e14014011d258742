// The whole path in a room of the stand-in: a viewer sends a gift from the panel, a second
// connection of the room hears it as 601, and its frames come from the cache and play over
// the room, drawn at several moments.
#include "tests/gifts/GiftPanelFixture.h"
#include "tests/tools/standin/ChatTestClient.h"

#include "gifts/GiftManager.h"
#include "gifts/GiftMsgInfo.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewRenderer.h"
#include "service/SocketRequestMethod.h"
#include "shell/ui/CommonAnimation.h"
#include "tools/standin/GiftArchives.h"

namespace {

using namespace lumora;

TEST_F(GiftPanelTest, AGiftSentInTheRoomIsHeardByAnotherViewerAndPlaysItsFrames)
{
    standin_test::ChatTestClient watcher(service.chatPort());
    ASSERT_TRUE(watcher.connected());
    watcher.send(SocketRequestMethod::packageEnterRoom(kRoom, "20001", "900001", "听众", 3, "ext", "enter-60001"));
    ASSERT_TRUE(service.chat().waitForLines(
        [](const auto& sessions) { return !sessions.empty() && sessions.back().entered; }, std::chrono::seconds(5)));

    auto panel = openPanel();
    pick(*panel, 101);
    panel->numberLabel().setText("5");
    panel->actionSend(&panel->sendGiftBtn());
    ASSERT_TRUE(waitFor([&] { return watcher.heard(1); }));
    const auto& heard = watcher.delegate.received[0];
    ASSERT_EQ(heard.handler, "gift");
    auto message = GiftMsgInfo::giftMsgInfoWithJsonDictionary(heard.message["content"]);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->giftID, 101);
    EXPECT_EQ(message->giftCount, 5);

    GiftManager::Images frames;
    GiftManager::downloadGiftResourceWithGiftId(message->giftID, message->giftCount,
                                                [&](const GiftManager::Images& images) { frames = images; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return !frames.empty(); }));
    ASSERT_EQ(frames.size(), size_t(GiftArchives::kFrames));

    RunLoop::main().advance(seconds(0.5)); // the panel has slid away
    std::shared_ptr<UIView> finished;
    CommonAnimation::performMultipleleGiftAnimationWithSuperView(*room, frames, message->giftCount, message->sendName,
                                                                 [&](std::shared_ptr<UIView> container) { finished = container; });
    std::vector<std::vector<uint8_t>> drawn;
    // At 0.2 s, 2.0 s and 4.0 s; kept with the test binary's files (LUMORA_KEEP_TEST_FILES).
    for (double step : {0.2, 1.8, 2.0}) {
        RunLoop::main().advance(seconds(step));
        auto path = AppFolders::home().parent_path() / ("gift-frames-" + std::to_string(drawn.size()) + ".png");
        ASSERT_TRUE(ViewRenderer::renderToPNG(*room, path.string(), 1));
        drawn.push_back(readWholeFile(path).value_or(std::vector<uint8_t>()));
    }
    EXPECT_NE(drawn[0], drawn[1]) << "the frames move on";
    EXPECT_NE(drawn[1], drawn[2]);
    EXPECT_FALSE(finished);
    RunLoop::main().advance(seconds(1.1));
    EXPECT_TRUE(finished) << "the animation ends after 5 s";
}

} // namespace
