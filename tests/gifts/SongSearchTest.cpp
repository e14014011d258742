// The song search against the stand-in's search endpoint: the query as the host receives it,
// pages of 15, a typed text cancelling the search in flight, and searches that end or fail late.
#include "tests/gifts/SongScreenFixture.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/KeepRender.h"

#include "gifts/SongCell.h"
#include "gifts/SongSearchConnection.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LMProgressHUD.h"

namespace {

using namespace lumora;

// The query starts with a question mark, or with an ampersand when the base already has one.
// Values are escaped byte by byte in UTF-8, so 晚 becomes %E6%99%9A, and a space becomes %20, not a
// plus.
TEST(SongSearchURLTest, QueryIsAppendedAndEveryValueEscaped)
{
    struct Case {
        const char* base;
        Parameters params;
        const char* url;
    } cases[] = {
        {"http://h/new/app/i/search.php", {{"cmd", "300"}, {"keyword", "晚风 & 星光"}},
         "http://h/new/app/i/search.php?cmd=300&keyword=%E6%99%9A%E9%A3%8E%20%26%20%E6%98%9F%E5%85%89"},
        {"http://h/s.php?v=2", {{"page", "1"}}, "http://h/s.php?v=2&page=1"},
        {"http://h/s.php", {{"keyword", "!*'();:@&=+$,/?%#[]"}},
         "http://h/s.php?keyword=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongSearchConnection::serializeURL(c.base, c.params), c.url);
}

// A refused page comes back as no value, which differs from a page with no hits: a status other
// than 1, data that is no list, a top level that is no object, empty input and bytes that are no
// JSON are all refused. A status sent as the text "1" is accepted.
TEST(SongSearchURLTest, OnlyAnObjectWithStatusOneAndADataListIsAPage)
{
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    EXPECT_FALSE(SongSearchConnection::parseSearchPage(bytes(R"({"status":0,"data":[]})")));
    EXPECT_FALSE(SongSearchConnection::parseSearchPage(bytes(R"({"status":1,"data":{}})")));
    EXPECT_FALSE(SongSearchConnection::parseSearchPage(bytes(R"([1,2])")));
    EXPECT_FALSE(SongSearchConnection::parseSearchPage(bytes("")));
    EXPECT_FALSE(SongSearchConnection::parseSearchPage(bytes("\xff\xfe")));
    auto hits = SongSearchConnection::parseSearchPage(bytes(R"({"status":"1","data":[{"filename":"a"},3]})"));
    ASSERT_TRUE(hits);
    ASSERT_EQ(hits->size(), 1u) << "entries that are no objects are skipped";
    EXPECT_EQ((*hits)[0]->filename, "a");
}

class SongSearchScreenTest : public SongScreenTest {
protected:
    // Hands the delegate the whole text in one call, so typing several characters here counts as
    // one search; the tests rely on that when they count requests.
    void type(VodSongPages& pages, const std::string& text)
    {
        pages.searchBar->setText(text);
        pages.searchBarTextDidChange(pages.searchBar.get(), text);
    }
};

TEST_F(SongSearchScreenTest, SearchTravelsEscapedAndComesInPagesOfFifteen)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    type(pages, "晚风 & 星光");
    ASSERT_TRUE(waitFor([&] { return pages.arrSearch.size() == 15; }));
    EXPECT_TRUE(pages.isSearching);
    // While searching, the table that otherwise shows the star's songs must count the hits
    // instead.
    EXPECT_EQ(pages.hvTableViewNumberOfRowsInSection(pages.vodSongListTV->m_tableView.get(), 0), 15);
    auto sent = searches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(fieldValue(sent[0].fields, "keyword"), "晚风 & 星光") << "the ampersand did not cut the keyword";
    EXPECT_EQ(fieldValue(sent[0].fields, "cmd"), "300");
    EXPECT_EQ(fieldValue(sent[0].fields, "outputtype"), "json");
    EXPECT_EQ(fieldValue(sent[0].fields, "page"), "1");
    EXPECT_EQ(fieldValue(sent[0].fields, "pageSize"), "15");
    EXPECT_TRUE(pages.vodSongListTV->footerView());

    // Reaching the end with the footer set is what asks for page 2.
    scrollToEnd(*pages.vodSongListTV);
    ASSERT_TRUE(waitFor([&] { return pages.arrSearch.size() == 18; }));
    EXPECT_EQ(fieldValue(searches().back().fields, "page"), "2");
    EXPECT_FALSE(pages.vodSongListTV->footerView()) << "a page of 3 is the last";
    // Index 17 is the eighteenth hit, so the second page was added behind the first and did not
    // replace it.
    EXPECT_EQ(pages.arrSearch[17]->filename, "晚风 & 星光 18 - 苏禾");
}

TEST_F(SongSearchScreenTest, TypingCancelsTheSearchInFlight)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    // Holds only the first search; the second goes through, so the older answer arrives after the
    // newer one.
    HeldReplies held(service, HeldReplies::first(HeldReplies::path(SongSearchConnection::kPath)));
    type(pages, "月"); // held back by the host
    // Without this wait the second text could be typed before the first search reached the host,
    // and nothing would be in flight to cancel.
    ASSERT_TRUE(held.waitUntilHeld());
    type(pages, "晚风");
    ASSERT_TRUE(waitFor([&] { return pages.arrSearch.size() == 15; }));
    // The late answer must have been dealt with before the hits are checked, or the checks would
    // pass merely because it had not come yet.
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    ASSERT_EQ(pages.arrSearch.size(), 15u);
    for (const auto& hit : pages.arrSearch)
        EXPECT_NE(hit->filename.find("晚风"), std::string::npos) << hit->filename << ": the first search's answer landed";
    // The counter names the next page to ask for: one page has landed, so it stands at 2.
    EXPECT_EQ(pages.curSearchPage, 2);
}

TEST_F(SongSearchScreenTest, ClearingTheTextShowsTheStarListAgainAndDropsTheSearch)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    // Holds every search, not just the first, so no hit can arrive before the text is cleared.
    HeldReplies held(service, HeldReplies::path(SongSearchConnection::kPath));
    type(pages, "月");
    ASSERT_TRUE(held.waitUntilHeld());
    type(pages, "");
    EXPECT_FALSE(pages.isSearchRunning()) << "leaving the search cancels it";
    ASSERT_TRUE(waitFor([&] { return pages.arrSongs.size() == 15; }));
    // Lets the cancelled search's answer go out late; the checks below show that it neither brings
    // the search back nor fills its hits.
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    EXPECT_FALSE(pages.isSearching);
    EXPECT_TRUE(pages.arrSearch.empty());
    // Leaving the search loads the star's list again from its first page.
    EXPECT_EQ(calls("MobileService.SongService.getStarSongList").back()["pageIndex"], "1");
    // Asks the data source for the first row, to see that the rows as well as the arrays are back
    // to the star's songs.
    auto row = std::dynamic_pointer_cast<SongCell>(
        pages.hvTableViewCellForRowAtIndexPath(pages.vodSongListTV->m_tableView.get(), {0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->songNameLabel->text(), pages.arrSongs[0]->displayName());
}

TEST_F(SongSearchScreenTest, AFailedOrRefusedSearchKeepsTheHitsAndEndsTheRequest)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    type(pages, "晚风");
    ASSERT_TRUE(waitFor([&] { return pages.arrSearch.size() == 15; }));

    // An HTTP error, a refusal by the service and data of the wrong shape. All three run on one
    // screen, so each failure must leave it able to ask again or the next case cannot start.
    struct Case {
        const char* what;
        RawReply reply;
    } cases[] = {
        {"server error", {500, "oops", "text/plain"}},
        {"status 0", {200, R"({"status":0,"data":[]})"}},
        {"data an object", {200, R"({"status":1,"data":{"filename":"x"}})"}},
    };
    for (const auto& c : cases) {
        // Set only now, after the first page has loaded normally, so it is the request for page 2
        // that fails.
        service.setRawReply(SongSearchConnection::kPath, c.reply);
        const size_t before = searches().size();
        scrollToEnd(*pages.vodSongListTV);
        // Checked straight after the scroll, to prove that it did start a request; otherwise the
        // unchanged hits below would mean nothing.
        ASSERT_TRUE(pages.vodSongListTV->isRequestingData) << c.what;
        ASSERT_TRUE(waitFor([&] { return !pages.isSearchRunning() && searches().size() == before + 1; })) << c.what;
        EXPECT_EQ(pages.arrSearch.size(), 15u) << c.what;
        // The page counter stays at 2, so the next scroll asks for the failed page again and skips
        // none.
        EXPECT_EQ(pages.curSearchPage, 2) << c.what;
        EXPECT_FALSE(pages.vodSongListTV->isRequestingData) << c.what << ": scrolling may ask again";
    }
}

// A search that finds no song says so, in a passing message and then over the list, as the home's
// search does; the words go with the next text, which finds some.
TEST_F(SongSearchScreenTest, ASearchThatFindsNothingSaysSo)
{
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    type(pages, "没有这样的歌");
    // The hits are empty before and after this search, so its end is told by the request received
    // and no search running.
    ASSERT_TRUE(waitFor([&] { return !pages.isSearchRunning() && searches().size() == 1; }));
    EXPECT_TRUE(pages.arrSearch.empty());
    EXPECT_EQ(toast(*screen->view()), VodSongPages::kNoSongFound);
    // Runs past the time of the passing message, so that the words looked for next are those over
    // the list.
    RunLoop::main().advance(seconds(LMProgressHUD::kMessageSeconds + 0.5));
    auto note = EmptyListNote::shownOver(*pages.vodSongListTV);
    ASSERT_TRUE(note);
    EXPECT_TRUE(uitest::isVisible(*note));
    EXPECT_TRUE(uitest::findByText(*note, VodSongPages::kNoSongFound));
    EXPECT_FALSE(pages.vodSongListTV->footerView());
    window->layoutIfNeeded();
    keepScreenRender("SongSearchFoundNothing.png");

    // The next text that finds songs must also take the words away, or they would lie over the new
    // hits.
    type(pages, "晚风");
    ASSERT_TRUE(waitFor([&] { return pages.arrSearch.size() == 15; }));
    EXPECT_FALSE(EmptyListNote::shownOver(*pages.vodSongListTV));
}

} // namespace
