// The song lists whose first page cannot be had, through a network that drops the connection of
// every chosen request: the star's songs, the songs requested in this show and the song search
// each say what failed and how to try again, with no loading sign left; a tap on the words asks
// once, as a pull does, and a failed search asks once per typed character. The failed lists are
// drawn to SongListFailed-*.png.
#include "tests/gifts/SongScreenFixture.h"
#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/ListSigns.h"

#include "gifts/SongSearchConnection.h"
#include "platform/ui/testing/Typing.h"
#include "shell/ui/EmptyListNote.h"

namespace {

using namespace lumora;

class SongListFailuresTest : public SongScreenTest {
protected:
    // Every service call of `mtd`, and every search, goes through a network that drops it.
    void dropEvery(const std::string& mtd)
    {
        m_network = std::make_unique<::testkit::DroppingProxy>(
            service.port(),
            [mtd](const std::string& head, const std::string& body) {
                return head.find(SongSearchConnection::kPath) != std::string::npos ||
                       (!mtd.empty() && body.find(mtd) != std::string::npos);
            },
            1000);
        std::string root = m_network->root();
        root.pop_back(); // the search host has no closing slash
        ASSERT_FALSE(ClientConfig::apply("webRoot = " + m_network->root() + "\nsongSearchHost = " + root));
    }
    // The screen over the room, its lists asked for.
    std::shared_ptr<VodSongViewController> openFailingScreen()
    {
        auto screen = std::make_shared<VodSongViewController>();
        StarInfo star;
        star.userId = kStar;
        star.starLevel = "5";
        screen->setCurStarInfo(star);
        room->addSubview(screen->view());
        RunLoop::main().advance(std::chrono::milliseconds(100));
        return screen;
    }
    static void type(VodSongPages& pages, const std::string& text)
    {
        pages.searchBar->setText(text);
        pages.searchBarTextDidChange(pages.searchBar.get(), text);
    }
    // The list says `failure` and how to try again, in view, and nothing loads there; frames go by.
    static void saysItFailed(HVTableView& list, const std::string& failure, const std::string& what)
    {
        ASSERT_TRUE(waitFor([&] { return EmptyListNote::shownOver(list) != nullptr; })) << what;
        RunLoop::main().advance(std::chrono::milliseconds(500)); // frames, for a footer in view to ask
        settle();
        auto note = EmptyListNote::shownOver(list);
        ASSERT_TRUE(note) << what;
        EXPECT_TRUE(uitest::isVisible(*note)) << what << ": said at once";
        EXPECT_TRUE(uitest::findByText(*note, failure)) << what;
        EXPECT_TRUE(uitest::findByText(*note, EmptyListNote::kTryAgainText)) << what;
        EXPECT_FALSE(loadingShown(list)) << what << ": no loading sign beside the failure";
        EXPECT_FALSE(list.isRequestingData) << what;
    }

    std::unique_ptr<::testkit::DroppingProxy> m_network;
};

// Each list fails alone, is drawn, and asks once again at a tap on its words and at a pull. The
// two pages' lists share one scroll view: the page that loads leaves the other's words alone.
TEST_F(SongListFailuresTest, AnEmptyListThatFailsSaysWhyAndATapAsksOnce)
{
    struct Case {
        const char* what;
        const char* dropped; // the service call dropped, or none for the search
        bool requested;      // the list of the songs requested in this show
        const char* png;
    } cases[] = {
        {"star's songs", "MobileService.SongService.getStarSongList", false, "SongListFailed-StarSongs.png"},
        {"requested songs", "MobileService.SongService.getList", true, "SongListFailed-Requested.png"},
        {"search", "", false, "SongListFailed-Search.png"},
    };
    for (const auto& c : cases) {
        const bool search = std::string(c.dropped).empty();
        auto asked = [&] { return search ? searches().size() : calls(c.dropped).size(); };
        ASSERT_NO_FATAL_FAILURE(dropEvery(c.dropped));
        auto screen = openFailingScreen();
        VodSongPages& pages = *screen->pages;
        if (search) {
            // Through connections kept from the lists' answers, which the search must not try
            // one after another.
            ASSERT_TRUE(waitFor([&] { return pages.arrSongs.size() == 15; })) << "a full page, with its footer";
            type(pages, "晚风");
        }
        HVTableView& list = c.requested ? *pages.hadVodSongTV : *pages.vodSongListTV;
        if (c.requested) {
            screen->contentScrollView->setContentOffset(CGPointMake(screen->contentScrollView->bounds().size.width, 0));
            screen->scrollViewDidEndDecelerating(screen->contentScrollView.get());
        }
        ASSERT_NO_FATAL_FAILURE(saysItFailed(list, kConnectionLost, c.what));
        EXPECT_EQ(asked(), 1u) << c.what;
        window->layoutIfNeeded();
        keepScreenRender(c.png);

        uitest::tap(*EmptyListNote::shownOver(list));
        EXPECT_TRUE(loadingShown(list)) << c.what << ": the loading row shows while it asks";
        RunLoop::main().advance(seconds(HVTableView::kReloadDelay));
        ASSERT_NO_FATAL_FAILURE(saysItFailed(list, kConnectionLost, c.what));
        EXPECT_EQ(asked(), 2u) << c.what << ": a tap asks once";

        const CGFloat y = EmptyListNote::shownOver(list)->center().y;
        uitest::drag(*list.m_tableView, {160, y}, {160, y + 250});
        RunLoop::main().advance(seconds(HVTableView::kReloadDelay));
        ASSERT_NO_FATAL_FAILURE(saysItFailed(list, kConnectionLost, c.what));
        EXPECT_EQ(asked(), 3u) << c.what << ": a pull from the words asks once";

        screen->view()->removeFromSuperview();
        ASSERT_FALSE(ClientConfig::apply("webRoot = " + service.webRoot() + "\nsongSearchHost = " + service.songSearchHost()));
        m_network.reset();
        service.clearRequests();
    }
}

// Each typed character asks once, however long the failed list stays in view, and however many
// kept-alive connections the network closes on it.
TEST_F(SongListFailuresTest, AFailedSearchAsksOncePerTypedCharacter)
{
    ASSERT_NO_FATAL_FAILURE(dropEvery(""));
    auto screen = openFailingScreen();
    VodSongPages& pages = *screen->pages;
    ASSERT_TRUE(waitFor([&] { return pages.arrSongs.size() == 15; })) << "a full page, with its footer";
    // The list a little way down, its search field still in view: emptied by the search, it
    // springs back to its top.
    pages.vodSongListTV->m_tableView->setContentOffset(CGPointMake(0, 20));
    pages.searchBar->searchField()->becomeFirstResponder();
    size_t typed = 0;
    for (const char* character : {"晚", "风", "吹"}) {
        uitest::type(*pages.searchBar->searchField(), character);
        ++typed;
        ASSERT_NO_FATAL_FAILURE(saysItFailed(*pages.vodSongListTV, kConnectionLost, character));
        EXPECT_EQ(searches().size(), typed) << character;
    }
    type(pages, "");
    ASSERT_TRUE(waitFor([&] { return pages.arrSongs.size() == 15; }));
    EXPECT_FALSE(EmptyListNote::shownOver(*pages.vodSongListTV)) << "the star's songs in place of the failure";
}

} // namespace
