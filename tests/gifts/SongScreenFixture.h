#pragma once
// The song-request screen over a room-shaped host, against the stand-in service (its song desk
// and search endpoint), in the gift panel's room host: the viewer 10001 holds 1000 coins, and
// the star 20001 of room 60001 is live.
#include "tests/gifts/GiftPanelFixture.h"

#include "gifts/VodSongViewController.h"
#include "gifts/VodWishView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/StarIsLive.h"


class SongScreenTest : public GiftPanelTest {
protected:
    static constexpr const char* kStar = "20001";

    void SetUp() override
    {
        GiftPanelTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("songSearchHost = " + service.songSearchHost()));
        gStarIsLive = true;
    }
    void TearDown() override
    {
        gStarIsLive = false;
        GiftPanelTest::TearDown();
    }

    // Opens the screen over the room as the room's song button does, and waits for both lists.
    std::shared_ptr<VodSongViewController> openScreen(const std::string& starLevel = "5")
    {
        auto screen = std::make_shared<VodSongViewController>();
        StarInfo star;
        star.userId = kStar;
        star.roomId = "60001";
        star.nickName = "小鹿唱歌";
        star.starLevel = starLevel;
        screen->setCurStarInfo(star);
        room->addSubview(screen->view());
        lumora::RunLoop::main().advance(std::chrono::milliseconds(100));
        EXPECT_TRUE(waitFor([&] { return !screen->pages->arrSongs.empty() && !screen->pages->arrRecvSongs.empty(); }));
        return screen;
    }
    // Scrolls the list from its top to its end, within its edges, which asks for the next page
    // while a footer is set.
    static void scrollToEnd(HVTableView& list)
    {
        auto& table = *list.m_tableView;
        const double end = std::max(0.0, table.contentSize().height - table.bounds().size.height);
        table.setContentOffset(lumora::CGPointMake(0, 0));
        table.setContentOffset(lumora::CGPointMake(0, end));
    }
    // The song searches received so far.
    std::vector<lumora::ReceivedRequest> searches() const
    {
        std::vector<lumora::ReceivedRequest> found;
        for (const auto& request : service.requests())
            if (request.path == "/new/app/i/search.php")
                found.push_back(request);
        return found;
    }
    // The text of the newest toast over the view, or "".
    static std::string toast(lumora::UIView& view)
    {
        auto huds = lumora::uitest::findAllOfClass<lumora::ProgressHUD>(view);
        return huds.empty() ? "" : huds.back()->detailsLabelText();
    }
    static std::shared_ptr<VodWishView> wishOver(lumora::UIView& view)
    {
        return lumora::uitest::findOfClass<VodWishView>(view);
    }
};
