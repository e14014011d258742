// The song-request screen in a room of the stand-in: the star's list and the requested songs in
// pages of 15, the price check, typed titles, the tabs, and answers that come too late.
#include "tests/gifts/SongScreenFixture.h"
#include "tests/testkit/HeldReplies.h"

#include "gifts/SongCell.h"
#include "gifts/VodedSongCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/testing/Touches.h"
#include "recharge/LMPayByAllViewController.h"
#include "shell/ui/EmptyListNote.h"
#include "tools/standin/SongDesk.h"

namespace {

using namespace lumora;
using nlohmann::json;

TEST_F(SongScreenTest, StarListLoadsInPagesOfFifteenUntilAShortPage)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    ASSERT_EQ(pages.arrSongs.size(), 15u);
    EXPECT_EQ(pages.vodSongPrice, float(SongDesk::kSongPrice));
    EXPECT_TRUE(pages.vodSongListTV->footerView()) << "a full page may be followed by more";
    auto first = calls("MobileService.SongService.getStarSongList");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (json{{"starId", kStar}, {"pageIndex", "1"}, {"pageSize", "15"}}));

    // Two scrolls ask for pages 2 and 3: 15 + 15 makes 30, and the last 10 of the star's songs
    // make 40. The wait in between lets page 2 come in before page 3 is asked for.
    for (size_t expected : {30u, 40u}) {
        scrollToEnd(*pages.vodSongListTV);
        ASSERT_TRUE(waitFor([&] { return pages.arrSongs.size() == expected; })) << pages.arrSongs.size();
    }
    EXPECT_EQ(calls("MobileService.SongService.getStarSongList").back()["pageIndex"], "3");
    EXPECT_FALSE(pages.vodSongListTV->footerView()) << "a page of 10 is the last";
    EXPECT_EQ(pages.arrSongs[12]->songName, "") << "the thirteenth song is named by its singer alone";
    EXPECT_EQ(pages.arrSongs[12]->displayName(), "苏禾");

    // The requested songs: the seeded request in every state, newest first.
    ASSERT_EQ(pages.arrRecvSongs.size(), 4u);
    std::vector<int> states;
    for (const auto& song : pages.arrRecvSongs)
        states.push_back(song->acceptStatus);
    EXPECT_EQ(states, (std::vector<int>{-1, 2, 1, 0}));
    EXPECT_EQ(pages.arrRecvSongs[0]->requestNickName, "夜猫子");
}

TEST_F(SongScreenTest, EachListHasAFooterOfItsOwn)
{
    json list = json::array();
    // Fifteen rows make a full page, which is what earns a list its footer; the seeded requests
    // are only four. The reply is set before the screen opens, because opening already asks for
    // this list.
    for (int i = 0; i < 15; ++i)
        list.push_back({{"songName", "歌 " + std::to_string(i)}, {"isAccepted", 0}, {"requestNickName", "阿明"}});
    service.setReply("MobileService.SongService.getList", {{"status", 1}, {"data", {{"list", list}}}});
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    auto songFooter = pages.vodSongListTV->footerView();
    auto requestedFooter = pages.hadVodSongTV->footerView();
    ASSERT_TRUE(songFooter && requestedFooter);
    EXPECT_NE(songFooter, requestedFooter);
    // A view has one superview at most, so a footer shared by the lists would hang under just one
    // of them.
    EXPECT_TRUE(songFooter->isDescendantOfView(pages.vodSongListTV.get()));
    EXPECT_TRUE(requestedFooter->isDescendantOfView(pages.hadVodSongTV.get()));
}

TEST_F(SongScreenTest, LoadMoreAnsweredAfterAPullToRefreshIsDropped)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    // Set up after openScreen, so that the first matching reply is the one for page 2, not the
    // page 1 that opening loaded.
    HeldReplies held(service, HeldReplies::first(HeldReplies::method("MobileService.SongService.getStarSongList")));
    scrollToEnd(*pages.vodSongListTV); // page 2, held back
    ASSERT_TRUE(held.waitUntilHeld());
    pages.vodSongListTV->m_tableView->setContentOffset(CGPointMake(0, 0)); // back up, to pull
    pages.vodSongListTV->beginToReloadData(0);
    RunLoop::main().advance(std::chrono::milliseconds(200)); // the refresh asks for page 1
    // The order matters: the refresh's page 1 must be in before page 2 is let go. Otherwise the
    // held answer would not be a late one, and the test would not show that it is told apart from
    // a current one.
    ASSERT_TRUE(held.waitUntilOthersHandled());
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_EQ(pages.arrSongs.size(), 15u) << "page 2 of the list before the refresh is not appended";
    // With page 1 alone in the list the counter stands at 2, the page to ask for next; the dropped
    // answer has not moved it.
    EXPECT_EQ(pages.curpageOfFirstView, 2);
    EXPECT_FALSE(pages.vodSongListTV->isRequestingData);
    EXPECT_FALSE(pages.vodSongListTV->reloading);
}

TEST_F(SongScreenTest, AListThatCannotLoadSaysWhyInItsNote)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* shown;
    } cases[] = {
        {"no network", [] { Reachability::setOverride(NetworkStatus::NotReachable); }, "网络不可用，请检查！"},
        {"refused", [&] { service.setReply("MobileService.SongService.getStarSongList", {{"status", 0}, {"errorcode", "主播未开通点歌"}}); },
         "主播未开通点歌"},
        {"server error", [&] { service.setRawReply("/MServices.php", {502, "bad gateway", "text/plain"}); },
         "服务器出错（502），请稍后重试！"},
        // An answer that cannot be read says so, not that the network timed out.
        {"unreadable", [&] { service.setRawReply("/MServices.php", {200, "<html>busy</html>", "text/html"}); },
         "服务器返回的数据有误，请稍后重试！"},
        {"list of the wrong type",
         [&] {
             service.setReply("MobileService.SongService.getStarSongList",
                              {{"status", 1}, {"data", {{"list", "none"}}}});
         },
         "服务器返回的数据有误，请稍后重试！"},
    };
    for (const auto& c : cases) {
        c.arrange();
        // Built by hand and without a star: openScreen is for screens whose songs arrive, and here
        // none do.
        auto screen = std::make_shared<VodSongViewController>();
        room->addSubview(screen->view());
        RunLoop::main().advance(std::chrono::milliseconds(100));
        HVTableView& list = *screen->pages->vodSongListTV;
        EXPECT_TRUE(waitFor([&] {
            auto note = EmptyListNote::shownOver(list);
            return note && uitest::findByText(*note, c.shown);
        })) << c.what;
        EXPECT_FALSE(list.isRequestingData) << c.what;
        EXPECT_TRUE(screen->pages->arrSongs.empty()) << c.what;
        // Each row undoes its own fault once its screen is gone; an override left in place would
        // decide the next row's message too.
        screen->view()->removeFromSuperview();
        service.clearOverrides();
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    }
}

TEST_F(SongScreenTest, ChoosingASongChecksLoginAndTheLevelPrice)
{
    // The rows sit on both sides of the balance a level asks for: 499 is refused and 500 accepted
    // at level 5, 999 refused at level 6, 1000 accepted at level 10, 1499 refused and 1500
    // accepted at level 11. An empty level opens at 500, and a level that is no number is still
    // refused at 499.
    struct Case {
        const char* level;
        double coins;
        bool opens;
    } cases[] = {
        {"5", 500, true},    {"5", 499, false},  {"6", 999, false},   {"10", 1000, true},
        {"11", 1499, false}, {"11", 1500, true}, {"", 500, true},     {"x", 499, false},
    };
    for (const auto& c : cases) {
        UserInfo::sharedInstance().coin = c.coins;
        auto screen = openScreen(c.level);
        screen->pages->hvTableViewDidSelectRowAtIndexPath(screen->pages->vodSongListTV->m_tableView.get(), {0, 0});
        auto dialog = wishOver(*screen->view());
        EXPECT_EQ(bool(dialog), c.opens) << "level " << c.level << ", coins " << c.coins;
        EXPECT_EQ(bool(alert()), !c.opens);
        if (auto shown = alert()) {
            EXPECT_EQ(shown->title(), "您的星币不足，请先充值");
            shown->removeFromSuperview();
        }
        if (dialog) {
            EXPECT_EQ(std::get<std::shared_ptr<SongInfo>>(dialog->m_curItem), screen->pages->arrSongs[0]);
            // The level raises only the balance asked for: at level 11 with 1500 coins the dialog
            // still carries the song's own price.
            EXPECT_EQ(dialog->vodSongPrice, float(SongDesk::kSongPrice));
        }
        screen->view()->removeFromSuperview();
    }
}

TEST_F(SongScreenTest, RechargeFromTheCoinsAlertLiesOverTheRoom)
{
    // A second controller plays the room, so that the top-up view can be seen to land in the
    // room's view, beside the song screen and not inside it.
    auto roomScreen = std::make_shared<UIViewController>();
    window->addSubview(roomScreen->view());
    auto screen = std::make_shared<VodSongViewController>();
    StarInfo star;
    star.userId = kStar;
    screen->setCurStarInfo(star);
    roomScreen->view()->addSubview(screen->view());
    RunLoop::main().advance(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitFor([&] { return !screen->pages->arrSongs.empty(); }));
    UserInfo::sharedInstance().coin = 10;
    screen->pages->hvTableViewDidSelectRowAtIndexPath(screen->pages->vodSongListTV->m_tableView.get(), {0, 0});
    auto shown = alert();
    ASSERT_TRUE(shown);
    screen->pages->alertViewClickedButtonAtIndex(shown.get(), 0);
    EXPECT_FALSE(screen->pages->topup) << "取消 does nothing";
    screen->pages->alertViewClickedButtonAtIndex(shown.get(), 1);
    auto hub = screen->pages->topup;
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->view()->superview(), roomScreen->view().get());
    hub->dismissTopUpView();
    RunLoop::main().advance(std::chrono::milliseconds(400));
    EXPECT_FALSE(hub->view()->superview());
}

TEST_F(SongScreenTest, AVisitorIsAskedToLogInAndRequestedRowsOpenNothing)
{
    auto screen = openScreen();
    // Login ends after the songs have loaded, so it is the tap itself that meets the check.
    UserInfo::sharedInstance().isLogin = false;
    const void* asked = nullptr;
    int observer = 0;
    // The block writes to a local by reference, so the observer must be removed before the test
    // returns; the address of `observer` is the key for both calls.
    NotificationCenter::defaultCenter().addObserver(
        &observer, [&](const Notification& note) { asked = note.object.identity(); }, LUMORANEEDLOGIN);
    screen->pages->hvTableViewDidSelectRowAtIndexPath(screen->pages->vodSongListTV->m_tableView.get(), {0, 0});
    NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(asked, screen.get());
    EXPECT_FALSE(wishOver(*screen->view()));

    UserInfo::sharedInstance().isLogin = true;
    screen->pages->hvTableViewDidSelectRowAtIndexPath(screen->pages->hadVodSongTV->m_tableView.get(), {0, 0});
    EXPECT_FALSE(wishOver(*screen->view()));
    EXPECT_FALSE(alert());
}

TEST_F(SongScreenTest, TheRequestButtonTakesTheTypedTitleWithoutChecks)
{
    auto screen = openScreen();
    screen->pages->actionSong(nullptr);
    EXPECT_EQ(toast(*screen->view()), "请输入您要点的歌曲");
    EXPECT_FALSE(wishOver(*screen->view()));

    // Either of these would stop a tap on a listed song; the typed title goes to the dialog all
    // the same.
    UserInfo::sharedInstance().isLogin = false;
    UserInfo::sharedInstance().coin = 0;
    screen->pages->searchBar->setText("没有这首歌 & 那首");
    screen->pages->actionSong(nullptr);
    auto dialog = wishOver(*screen->view());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(std::get<std::string>(dialog->m_curItem), "没有这首歌 & 那首");
}

TEST_F(SongScreenTest, SwipingToTheSecondPageSelectsItsTabWithoutReloading)
{
    auto screen = openScreen();
    const size_t asked = calls("MobileService.SongService.getList").size();
    const double width = screen->contentScrollView->bounds().size.width;
    screen->contentScrollView->setContentOffset(CGPointMake(width, 0));
    screen->scrollViewDidEndDecelerating(screen->contentScrollView.get());
    EXPECT_TRUE(screen->segmentBtnArray[1]->isSelected());
    EXPECT_FALSE(screen->segmentBtnArray[0]->isSelected());
    RunLoop::main().advance(std::chrono::milliseconds(400));
    // The second tab starts at half the width and the arrow, 13 wide, is centred in it: at a width
    // of 320 that is 160 + 73.5 = 233.5.
    EXPECT_DOUBLE_EQ(screen->arrowView->frame().origin.x, width / 2 + (width / 2 - 13) / 2);
    settle();
    EXPECT_EQ(calls("MobileService.SongService.getList").size(), asked);

    screen->segmentedBtnClicked(screen->segmentBtnArray[0].get());
    EXPECT_DOUBLE_EQ(screen->contentScrollView->contentOffset().x, 0);
}

} // namespace
