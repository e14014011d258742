// The wish dialog: the 40-unit limit, and requests against the stand-in's song desk, its
// wallet and its chat server.
#include "tests/gifts/SongScreenFixture.h"
#include "tests/testkit/PaidSendFaults.h"
#include "tests/tools/standin/ChatTestClient.h"

#include "gifts/SongCell.h"
#include "gifts/VodedSongCell.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Typing.h"
#include "service/SocketRequestMethod.h"
#include "stats/RADOzozu.h"
#include "tools/standin/SongDesk.h"

#include <cstdlib>

namespace {

using namespace lumora;

// Opens the wish dialog and follows a request from the typed wish to the wallet, the chat room and
// the message shown when it fails. openDialog lays the dialog straight over the room; tests that
// need the balance check or the screen's closing choose a row in the song screen instead.
// actionCertain only starts a request, so tests wait for its outcome before reading the recorded
// calls, the coins and isRequestData, which stays set while the balance is watched. PaidSend, the
// wallet and the overrides outlive a dialog, so the failure tests put them back after each row.
const std::string kEmoji = "\xF0\x9F\x8E\xB5"; // one character, two UTF-16 units

class VodWishViewTest : public SongScreenTest {
protected:
    // A dialog over its own host, for a song of the star's list.
    std::shared_ptr<VodWishView> openDialog(const VodSongItem& item)
    {
        StarInfo star;
        star.userId = kStar;
        // The 500 is the price that the failure messages below quote in brackets.
        return VodWishView::showOver(*room, star, item, 500, {});
    }
    // The & in the title has to come through unchanged in the messages that quote it.
    static std::shared_ptr<SongInfo> song()
    {
        auto s = std::make_shared<SongInfo>();
        s->singerName = "林小满";
        s->songName = "晚风 & 星光 1";
        s->hash = "00005a17";
        return s;
    }
};

TEST_F(VodWishViewTest, WishIsKeptToFortyUnitsWithoutSplittingACharacter)
{
    const std::string ten = "0123456789";
    const std::string thirtyFive = ten + ten + ten + "01234";
    const std::string forty = ten + ten + ten + ten;
    // Ranges are location and length in UTF-16 units, and what counts is the old length minus the
    // selection plus the replacement: 35 - 0 + 10 = 45 is refused, 40 - 10 + 10 = 40 is allowed,
    // 35 - 1 + 7 = 41 is refused. The last row starts with 39 + 2 + 1 = 42 units; a cut at 40
    // would split the emoji, so 39 remain.
    struct Case {
        const char* what;
        std::string text;
        NSRange range;
        std::string replacement;
        bool allowed;
        std::string after; // the text after a refusal
    } cases[] = {
        {"the 40th character", ten + ten + ten + "012345678", {39, 0}, "x", true, ""},
        {"the 41st character", forty, {40, 0}, "x", false, forty},
        {"deleting at the limit", forty, {39, 1}, "", true, ""},
        {"pasting 10 into 35", thirtyFive, {35, 0}, ten, false, thirtyFive},
        {"a selection replaced up to exactly 40", forty, {0, 10}, ten, true, ""},
        {"a selection replaced past 40", thirtyFive, {0, 1}, "abcdefg", false, thirtyFive},
        {"a long text cut at a whole character", ten + ten + ten + "012345678" + kEmoji + "x", {0, 1}, "ab",
         false, ten + ten + ten + "012345678"},
    };
    for (const auto& c : cases) {
        auto dialog = openDialog(song());
        // setText puts the text in without the limit being applied, which lets the last row begin
        // over it.
        dialog->m_msgTextView->setText(c.text);
        // The call answers whether the change may happen and leaves making it to the text view, so
        // `after` is checked just for refusals, where the dialog itself may shorten the text.
        const bool allowed = dialog->textViewShouldChangeTextInRangeReplacementText(dialog->m_msgTextView.get(),
                                                                                   c.range, c.replacement);
        EXPECT_EQ(allowed, c.allowed) << c.what;
        if (!c.allowed) {
            EXPECT_EQ(dialog->m_msgTextView->text(), c.after) << c.what;
            EXPECT_EQ(toast(*dialog), VodWishView::kTooLong) << c.what;
        }
        dialog->removeFromSuperview();
    }
}

TEST_F(VodWishViewTest, TypingCountsUnitsAndTogglesThePlaceholder)
{
    auto dialog = openDialog(song());
    auto& text = *dialog->m_msgTextView;
    uitest::type(text, "生日" + kEmoji);
    // Two characters of one unit each and an emoji of two make 4, where counting characters would
    // give 3.
    EXPECT_EQ(dialog->m_remainCountLabel->text(), "4/40");
    EXPECT_FALSE(dialog->m_placeholderLabel->superview());
    text.setText("");
    // Text set from code is not reported to the delegate, so the change is announced by hand.
    dialog->textViewDidChange(&text);
    EXPECT_EQ(dialog->m_remainCountLabel->text(), "0/40");
    EXPECT_EQ(dialog->m_placeholderLabel->superview(), &text);
}

TEST_F(VodWishViewTest, AcceptedRequestIsPaidHeardInTheRoomAndClosesTheScreen)
{
    standin_test::ChatTestClient watcher(service.chatPort());
    ASSERT_TRUE(watcher.connected());
    watcher.send(SocketRequestMethod::packageEnterRoom("60001", kStar, "900001", "听众", 3, "ext", "enter-60001"));
    // The watcher has to be in the room before the song is sent, or it would miss the message the
    // room gets.
    ASSERT_TRUE(service.chat().waitForLines(
        [](const auto& sessions) { return !sessions.empty() && sessions.back().entered; }, std::chrono::seconds(5)));
    RADOzozu::reset();

    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    pages.hvTableViewDidSelectRowAtIndexPath(pages.vodSongListTV->m_tableView.get(), {0, 0});
    auto dialog = wishOver(*screen->view());
    ASSERT_TRUE(dialog);
    // The blanks and the line break around the wish are dropped before sending, as the recorded
    // call below shows.
    uitest::type(*dialog->m_msgTextView, "  生日快乐\n");
    dialog->actionCertain(nullptr);
    dialog->actionCertain(nullptr); // a second tap while the first runs
    ASSERT_TRUE(waitFor([&] { return toast(*dialog) == "点歌成功"; }));
    auto sent = calls("MobileService.SongService.chooseSong");
    ASSERT_EQ(sent.size(), 1u);
    const SongInfo& chosen = *pages.arrSongs[0];
    EXPECT_EQ(sent[0], (nlohmann::json{{"starId", kStar}, {"songName", chosen.songName}, {"hash", chosen.hash},
                                       {"wish", "生日快乐"}, {"singerName", chosen.singerName}}));
    // One price off 1000: a second tap that got through would have taken it twice.
    EXPECT_EQ(service.wallets().balance(kViewer), 1000 - SongDesk::kSongPrice);
    EXPECT_EQ(RADOzozu::settings().lastEventName, "liveroom_vod");
    EXPECT_EQ(RADOzozu::settings().lastEventValue, float(SongDesk::kSongPrice));

    ASSERT_TRUE(waitFor([&] { return watcher.heard(1); }));
    const auto& heard = watcher.delegate.received[0];
    EXPECT_EQ(heard.handler, "agreeVod");
    EXPECT_EQ(heard.message["content"]["songname"], chosen.songName);
    EXPECT_EQ(heard.message["content"]["wish"], "生日快乐");

    // Closing goes in two steps, the dialog after its toast and then the screen, so each is
    // checked after a wait of its own.
    RunLoop::main().advance(std::chrono::milliseconds(2500)); // the toast has gone
    EXPECT_FALSE(dialog->superview());
    RunLoop::main().advance(std::chrono::milliseconds(300)); // the screen has slid out
    EXPECT_FALSE(screen->view()->superview()) << "the room is visible again";
}

// A request paid for leaves the balance the service holds to the next one's check: 900 coins
// cover one song of 500, not a second.
TEST_F(VodWishViewTest, TheNextRequestIsCheckedAgainstWhatTheFirstLeft)
{
    service.clearOverrides(); // the user's record tells what the wallet holds
    service.wallets().set(kViewer, 900);
    // Wallet and app start from the same 900: the service takes the price from the first, the
    // price check reads the second.
    UserInfo::sharedInstance().coin = 900;
    auto screen = openScreen();
    VodSongPages& pages = *screen->pages;
    pages.hvTableViewDidSelectRowAtIndexPath(pages.vodSongListTV->m_tableView.get(), {0, 0});
    auto dialog = wishOver(*screen->view());
    ASSERT_TRUE(dialog);
    dialog->actionCertain(nullptr);
    ASSERT_TRUE(waitFor([&] { return toast(*dialog) == "点歌成功"; }));
    // 900 - 500 = 400 has to reach the app before the next tap, since a check against a stale 900
    // would open the dialog again.
    EXPECT_TRUE(waitFor([] { return UserInfo::sharedInstance().coin == 400; }));

    auto again = openScreen();
    again->pages->hvTableViewDidSelectRowAtIndexPath(again->pages->vodSongListTV->m_tableView.get(), {0, 0});
    EXPECT_FALSE(wishOver(*again->view()));
    auto shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), "您的星币不足，请先充值");
    shown->removeFromSuperview();
}

TEST_F(VodWishViewTest, RequestsThatFailLeaveTheDialogOpen)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string shown;
    } cases[] = {
        {"coins short on the service's side", [&] { service.wallets().set(kViewer, 10); }, "您的星币不足，请先充值"},
        {"another refusal", [&] { service.setReply("MobileService.SongService.chooseSong", {{"status", 0}, {"errorcode", "主播已关闭点歌"}}); },
         "主播已关闭点歌"},
        // The balance can't be read either: no second request is offered while it is watched.
        {"a failure that leaves the outcome unknown",
         [&] {
             // Once the song's own read is in: it leaves on that.
             asTheNextReadingComesIn([&] { service.setRawReply("/MServices.php", {502, "bad gateway", "text/plain"}); });
         },
         "点歌《晚风 & 星光 1》（500星币）：服务器出错（502），正在确认是否已发送"},
        {"no network", [&] { Reachability::setOverride(NetworkStatus::NotReachable); }, "网络不可用，请检查！"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(balanceRead()) << c.what; // the song leaves on it, whatever fails next
        c.arrange();
        auto dialog = openDialog(song());
        dialog->actionCertain(nullptr);
        ASSERT_TRUE(waitFor([&] { return !toast(*dialog).empty(); })) << c.what;
        EXPECT_EQ(toast(*dialog), c.shown) << c.what;
        // Only the row with the unknown outcome keeps the flag, recognised by the words in its
        // message; the plain refusals free the dialog for another try.
        EXPECT_EQ(dialog->isRequestData, c.shown.find("正在确认") != std::string::npos) << c.what;
        // A successful request closes the dialog once its toast has gone, so the toast is waited
        // out here to show that a failure does not.
        RunLoop::main().advance(std::chrono::milliseconds(2100));
        EXPECT_TRUE(dialog->superview()) << c.what;
        dialog->removeFromSuperview();
        PaidSend::reset(); // each row alone: the failed one's watch is not waited for
        service.clearOverrides();
        service.wallets().set(kViewer, 1000);
        Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    }
    EXPECT_EQ(service.wallets().balance(kViewer), 1000) << "nothing was paid";
}

// The service may have taken the coins of a song whose answer was lost or spoiled: the dialog
// reads the balance again and, as it moved by another amount than the price, tells that the
// outcome is unknown and what the balance is, naming what failed.
TEST_F(VodWishViewTest, ALostOrSpoiledAnswerIsToldWithTheBalanceReadAgain)
{
    for (const PaidSendFault& f : paidSendFaults()) {
        SCOPED_TRACE(f.name);
        FaultyNetwork network(service, "SongService.chooseSong", f);
        // The song leaves on 1000, read just before it; the service holds 123 after it.
        asTheNextReadingComesIn([&] {
            // From 1000 to 123 is a move of 877, neither nothing nor the price of 500, so the
            // balance cannot tell whether the song was paid for.
            recordCoins(123);
            UserInfo::sharedInstance().coin = 1000; // the reading shown still
        });
        auto dialog = openDialog(song());
        network.send([&] { dialog->actionCertain(nullptr); });
        ASSERT_TRUE(waitFor([&] { return toast(*dialog).find("正在确认是否已发送") != std::string::npos; }));
        EXPECT_TRUE(dialog->isRequestData) << "no second request while the balance is watched";
        // Runs the balance watch to its end; only then is the flag released and the final message
        // shown.
        ASSERT_TRUE(watchToTheEnd(Clock::now()));
        ASSERT_TRUE(waitFor([&] { return !dialog->isRequestData && !toast(*dialog).empty(); }));
        EXPECT_EQ(toast(*dialog),
                  "点歌《晚风 & 星光 1》（500星币）：" + failureWithoutAdvice(f.description) + "，发送结果未知，当前星币余额：123.00");
        EXPECT_EQ(UserInfo::sharedInstance().coin, 123);
        RunLoop::main().advance(std::chrono::milliseconds(2100));
        dialog->removeFromSuperview();
        recordCoins(1000);
        PaidSend::reset(); // each row alone, with no warning owed for the last
    }
    // One call for each fault: a lost answer is not followed by a second send, which might be paid
    // for twice.
    EXPECT_EQ(calls("MobileService.SongService.chooseSong").size(), paidSendFaults().size());
}

TEST_F(VodWishViewTest, StarNotLiveRefusesBeforeSending)
{
    gStarIsLive = false;
    auto dialog = openDialog(song());
    dialog->actionCertain(nullptr);
    auto shown = alert();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message(), "主播没有在直播，不能点歌");
    // Gives a request sent by mistake time to arrive, so that the empty list means none was sent.
    settle();
    EXPECT_TRUE(calls("MobileService.SongService.chooseSong").empty());
}

TEST_F(VodWishViewTest, ItemsGiveTheirSongFields)
{
    // A search hit has one file name for singer and song together; it goes out whole as songName,
    // with singerName empty. A typed title has no hash either.
    auto hit = std::make_shared<SearchSongInfo>();
    hit->filename = "林小满 - 晚风 & 星光";
    hit->hash = "abc123";
    struct Case {
        VodSongItem item;
        nlohmann::json sent;
    } cases[] = {
        {hit, {{"songName", "林小满 - 晚风 & 星光"}, {"hash", "abc123"}, {"singerName", ""}}},
        {std::string("随便 & 一首"), {{"songName", "随便 & 一首"}, {"hash", ""}, {"singerName", ""}}},
    };
    for (const auto& c : cases) {
        service.clearRequests();
        auto dialog = openDialog(c.item);
        uitest::type(*dialog->m_msgTextView, "   ");
        dialog->actionCertain(nullptr);
        ASSERT_TRUE(waitFor([&] { return !dialog->isRequestData; }));
        auto sent = calls("MobileService.SongService.chooseSong");
        ASSERT_EQ(sent.size(), 1u);
        for (const auto& [key, value] : c.sent.items())
            EXPECT_EQ(sent[0][key], value) << key;
        EXPECT_EQ(sent[0]["wish"], "") << "a wish of blanks is sent empty";
        dialog->removeFromSuperview();
    }
}

// Whether the two pictures differ somewhere in `box`, or, with one picture, whether some pixel
// of `box` is far from `background`.
bool differIn(const UIImage& a, const UIImage& b, const CGRect& box)
{
    // The box's edges are cut to whole pixels and its far edge is left out; an empty box gives
    // false.
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x)
            if (a.pixelAt(x, y) != b.pixelAt(x, y))
                return true;
    return false;
}
bool drawnOn(const UIImage& picture, const CGRect& box, uint32_t background)
{
    // Adds up the differences of the three lower bytes and leaves out the top one. White against
    // 0xFFFFF9F1 is 0 + 6 + 14 = 20, under the 120 asked for below, while black is 255 + 249 + 241
    // = 745, so a near shade of the background does not count as drawing.
    auto channelsApart = [](uint32_t p, uint32_t q) {
        int apart = 0;
        for (int shift : {0, 8, 16})
            apart += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        return apart;
    };
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x)
            if (channelsApart(picture.pixelAt(x, y), background) > 120)
                return true;
    return false;
}

// The screen and its dialog as drawn (also kept as PNGs with the test binary's files, for a look).
TEST_F(VodWishViewTest, TheScreenAndItsWishDialogDrawWhatTheyHold)
{
    constexpr uint32_t kPage = 0xFFFFF9F1, kPaper = 0xFFF4EEE6; // the list's and the dialog's backgrounds
    // An ASSERT inside the lambda returns from the lambda alone: a picture that can't be written
    // fails the test, but the steps after it still run.
    auto keep = [&](const char* name) {
        ASSERT_TRUE(ViewRenderer::renderToPNG(*window, (AppFolders::home().parent_path() / name).string(), 1));
    };
    auto screen = openScreen();
    auto& list = *screen->pages->vodSongListTV->m_tableView;
    auto song = std::dynamic_pointer_cast<SongCell>(list.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(song);
    // At scale 1 a point is a pixel, so boxes converted to the window's coordinates index the
    // picture directly.
    const auto listed = ViewRenderer::render(*window, 1);
    EXPECT_TRUE(drawnOn(*listed, song->songNameLabel->convertRectToView(song->songNameLabel->bounds(), window.get()), kPage))
        << "the star's first song is written on its row";
    keep("song-list.png");

    screen->pages->hvTableViewDidSelectRowAtIndexPath(&list, {1, 0});
    RunLoop::main().advance(std::chrono::milliseconds(400));
    auto dialog = wishOver(*screen->view());
    ASSERT_TRUE(dialog);
    const auto placeholder = ViewRenderer::render(*window, 1);
    uitest::type(*dialog->m_msgTextView, "生日快乐" + kEmoji);
    const auto wished = ViewRenderer::render(*window, 1);
    EXPECT_EQ(wished->pixelAt(5, 300), kPaper) << "the dialog has slid over the list";
    const CGRect text = dialog->m_msgTextView->convertRectToView(dialog->m_msgTextView->bounds(), window.get());
    EXPECT_TRUE(differIn(*placeholder, *wished, text)) << "the wish is drawn where the placeholder was";
    keep("song-wish.png");
    // Removed, since it would cover the requested songs drawn next.
    dialog->removeFromSuperview();

    screen->selectBtnByIndex(1);
    RunLoop::main().advance(std::chrono::milliseconds(400));
    auto& requested = *screen->pages->hadVodSongTV->m_tableView;
    auto first = std::dynamic_pointer_cast<VodedSongCell>(requested.cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    const auto asked = ViewRenderer::render(*window, 1);
    // Both are cast to UIView because a braced list in a range-for needs one element type.
    for (const auto& shown : {std::static_pointer_cast<UIView>(first->statusImgView),
                              std::static_pointer_cast<UIView>(first->voderNameLabel)})
        EXPECT_TRUE(drawnOn(*asked, shown->convertRectToView(shown->bounds(), window.get()), kPage));
    keep("song-requested.png");
}

} // namespace
