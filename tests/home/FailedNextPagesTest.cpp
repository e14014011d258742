// The song lists and the rankings with a next page whose connection is dropped once the service
// has answered it: as every paged list does, the footer stops spinning and says what failed and
// that a tap tries again, nothing is drawn over the rows, a drag asks once however many frames
// it lasts, and a tap on the footer asks again and the page arrives.
#include "tests/gifts/SongScreenFixture.h"
#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/ListSigns.h"

#include "home/TopViewController.h"
#include "platform/ui/testing/Touches.h"
#include "shell/ui/LMRefreshListLoadingView.h"

namespace {

using namespace lumora;

class FailedNextPagesTest : public SongScreenTest {
protected:
    // From here on the service, and its song search, are reached through a network that drops
    // the reply to the first request `which` chooses.
    std::unique_ptr<testkit::DroppingProxy> dropNext(testkit::DroppingProxy::Which which)
    {
        auto network = std::make_unique<testkit::DroppingProxy>(service.port(), std::move(which));
        std::string host = network->root();
        host.pop_back(); // the search's path begins with its own slash
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + network->root() + "\nsongSearchHost = " + host));
        return network;
    }
    void reachDirectly()
    {
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + service.webRoot() + "\nsongSearchHost = " + service.songSearchHost()));
    }
    static int rows(HVTableView& list) { return list.m_tableView->numberOfRowsInSection(0); }
    // A finger drags the list 200 points up, in 20 frames, from 100 points short of its footer;
    // a page asked ends before the next frame.
    static void dragToTheEnd(HVTableView& list)
    {
        UITableView& table = *list.m_tableView;
        const CGFloat footerTop = table.contentSize().height - list.footerView()->frame().size.height;
        table.setContentOffset(CGPointMake(0, footerTop - table.bounds().size.height - 100));
        const CGFloat x = table.bounds().size.width / 2, y = table.bounds().size.height - 10;
        uitest::Finger finger(table, {x, y});
        for (int frame = 1; frame <= 20; ++frame) {
            finger.move({x, y - 10 * CGFloat(frame)});
            ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; }));
        }
        finger.lift();
        ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; }));
    }
};

TEST_F(FailedNextPagesTest, AFailedNextPageSaysWhyInItsFooterAndATapOnItLoadsThePage)
{
    using Which = testkit::DroppingProxy::Which;
    const auto call = [](const std::string& mtd) -> Which {
        return [mtd](const std::string&, const std::string& body) { return body.find(mtd) != std::string::npos; };
    };
    std::shared_ptr<VodSongViewController> songs;
    std::shared_ptr<TopViewController> rankings;
    struct Case {
        const char* what;
        std::function<HVTableView*()> open; // with a full first page shown
        Which nextPage;
        int rowsAfter;
    } cases[] = {
        {"star-songs", [&] { songs = openScreen(); return songs->pages->vodSongListTV.get(); },
         call("SongService.getStarSongList"), 30},
        {"requested-songs",
         [&] {
             nlohmann::json list = nlohmann::json::array();
             for (int i = 0; i < 15; ++i)
                 list.push_back({{"songName", "歌 " + std::to_string(i)}, {"isAccepted", 0}, {"requestNickName", "阿明"}});
             service.setReply("MobileService.SongService.getList", {{"status", 1}, {"data", {{"list", list}}}});
             songs = openScreen();
             songs->segmentedBtnClicked(songs->segmentBtnArray[1].get());
             RunLoop::main().advance(seconds(0.5));
             return songs->pages->hadVodSongTV.get();
         },
         call("SongService.getList"), 30},
        {"song-search",
         [&] {
             songs = openScreen();
             VodSongPages& pages = *songs->pages;
             pages.searchBar->setText("晚风");
             pages.searchBarTextDidChange(pages.searchBar.get(), "晚风");
             EXPECT_TRUE(waitFor([&] { return pages.arrSearch.size() == 15; }));
             return pages.vodSongListTV.get();
         },
         [](const std::string& head, const std::string&) { return head.find(SongSearchConnection::kPath) != std::string::npos; },
         18},
        {"gift-ranking",
         [&] {
             rankings = std::make_shared<TopViewController>();
             room->addSubview(rankings->view());
             RunLoop::main().advance(seconds(0.1));
             EXPECT_TRUE(waitFor([&] { return rows(*rankings->m_tableView) == 12; }));
             rankings->actionGiftTop(nullptr);
             EXPECT_TRUE(waitFor([&] { return rows(*rankings->m_tableView) == 15; }));
             return rankings->m_tableView.get();
         },
         call("GiftWeekStarService.getNowWeekCharts"), 30},
    };
    for (const auto& c : cases) {
        HVTableView* opened = c.open();
        ASSERT_TRUE(opened && opened->footerView()) << c.what;
        HVTableView& list = *opened;
        ASSERT_TRUE(waitFor([&] { return !list.isRequestingData; })) << c.what;
        const int before = rows(list);
        auto network = dropNext(c.nextPage);

        ASSERT_NO_FATAL_FAILURE(dragToTheEnd(list)) << c.what;
        settle();
        EXPECT_EQ(network->chosenReceived(), 1) << c.what << ": one drag asks once";
        EXPECT_EQ(rows(list), before) << c.what;
        auto footer = std::dynamic_pointer_cast<LMRefreshListLoadingView>(list.footerView());
        ASSERT_TRUE(footer) << c.what;
        EXPECT_EQ(footer->m_titleLabel->text(), LMRefreshListLoadingView::failedText(kConnectionLost)) << c.what;
        EXPECT_EQ(footer->m_titleLabel->text(), "网络连接中断，轻点这里重试") << c.what;
        EXPECT_TRUE(uitest::isVisible(*footer->m_titleLabel)) << c.what;
        EXPECT_FALSE(loadingShown(list)) << c.what << ": the footer's spinner ends with the failure";
        EXPECT_TRUE(messagesShown(*window).empty()) << c.what << ": no message over the rows";
        EXPECT_FALSE(uitest::isVisible(*list.m_aivLoadingView)) << c.what << ": the list's own row not over the rows";
        window->layoutIfNeeded();
        keepScreenRender(std::string("next-page-failed-") + c.what + ".png");

        uitest::tap(*footer);
        EXPECT_TRUE(list.isRequestingData) << c.what << ": a tap on the footer asks again";
        EXPECT_TRUE(loadingShown(*footer)) << c.what;
        ASSERT_TRUE(waitFor([&] { return rows(list) == c.rowsAfter && !list.isRequestingData; }))
            << c.what << ": " << rows(list);
        EXPECT_EQ(network->chosenReceived(), 2) << c.what;

        reachDirectly();
        service.clearOverrides();
        for (auto* screen : {static_cast<UIViewController*>(songs.get()), static_cast<UIViewController*>(rankings.get())})
            if (screen)
                screen->view()->removeFromSuperview();
        songs.reset();
        rankings.reset();
    }
}

} // namespace
