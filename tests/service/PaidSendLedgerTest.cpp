// What each piece of evidence (a balance reading, a room line, a room left, a relaunch) tells of
// the sends and cards whose outcome the client has not seen, and of none other.
#include "service/PaidSendLedger.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "service/LuckyBox.h"
#include "service/PaidSendFlow.h"
#include "service/PaidSendNews.h"
#include "service/PaidSendWatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

using lumora::Clock;
using lumora::seconds;
using State = PaidSendLedger::State;
using News = PaidSendLedger::News;

const char kRose[] = "gift\n101\n1";
const char kBroadcast[] = "broadcast\nhi";
const char kRoom = 0, kOtherRoom = 0;
const char kViewer[] = "10001";

class PaidSendLedgerTest : public testing::Test {
protected:
    void TearDown() override
    {
        lumora::simulateFullDiskUnder({});
        ledger.clear();
    }

    // A send of the viewer's that leaves now, on a balance of 1000 when nothing else is unsettled;
    // of price 0, a gift from 仓库.
    uint64_t leaves(double price, const std::string& what = "玫瑰×1", const char* echo = kRose,
                    const void* room = nullptr, const std::string& account = kViewer,
                    const std::optional<std::string>& luckyBox = std::nullopt)
    {
        later();
        PaidSendLedger::Entry entry;
        entry.luckyBox = luckyBox;
        entry.account = account;
        entry.what = what;
        entry.amount = -price;
        entry.echo = echo;
        entry.room = room;
        entry.since = Clock::now();
        return ledger.add(entry, 1000, Clock::now()).id;
    }
    // Its answer was lost and its watch ended with nothing seen: told "not charged so far".
    uint64_t unsettled(double price, const std::string& what = "玫瑰×1", const char* echo = kRose,
                       const void* room = nullptr)
    {
        const uint64_t id = leaves(price, what, echo, room);
        ledger.watched(id, PaidSendLedger::Told::NotCharged);
        return id;
    }
    // Its account logged out while its request was out: the user heard nothing of it yet.
    uint64_t setAside(double price, const std::string& what = "广播")
    {
        const uint64_t id = leaves(price, what, "");
        ledger.setAside(id);
        return id;
    }
    std::vector<News> reading(double coins, const std::string& account = kViewer)
    {
        later();
        return ledger.reading(account, coins, Clock::now(), Clock::now());
    }
    static void later() { lumora::RunLoop::main().advance(seconds(1)); }
    // Gone once erased.
    State stateOf(uint64_t id) const { return ledger.find(id) ? ledger.find(id)->state : State::Gone; }
    static std::string words(const std::vector<News>& news) { return paid_send_news::told(news).message; }

    PaidSendLedger ledger;
    std::vector<News> last; // what a story's last piece of evidence told
};

// Every send owes its line from the moment it leaves, paid or free: a line goes to the oldest send
// still waiting for one, and only a line nothing owes tells of a send whose watch ended unsettled.
TEST_F(PaidSendLedgerTest, ALineGoesToTheSendWaitingForIt)
{
    struct Case {
        const char* what;
        bool freeResend; // from 仓库
        bool answeredFirst; // the resend's answer before its line
    };
    const Case cases[] = {
        {"a resend whose line comes before its answer", false, false},
        {"a resend answered before its line", false, true},
        {"a rose from 仓库", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t first = unsettled(1, "玫瑰×1", kRose, &kRoom);
        // Past the longest the service may take it and show its line (which a later row plays).
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor + PaidSendLedger::kLineShowsWithin);
        const uint64_t resend = leaves(c.freeResend ? 0 : 1, "玫瑰×1", kRose, &kRoom);
        if (c.answeredFirst)
            ledger.answered(resend, true);
        EXPECT_TRUE(ledger.line(kViewer, &kOtherRoom, kRose).empty()) << "another room's line";
        EXPECT_TRUE(ledger.line("10002", &kRoom, kRose).empty()) << "another account's line in the room";
        EXPECT_TRUE(ledger.line(kViewer, &kRoom, kRose).empty()) << "the resend's own line tells nothing of the first";
        if (!c.freeResend && !c.answeredFirst) {
            ASSERT_TRUE(ledger.find(resend));
            EXPECT_EQ(stateOf(resend), State::OutTaken) << "its watch hears it went";
            ledger.answered(resend, true);
        }
        EXPECT_EQ(stateOf(first), State::NotCharged);
        const auto news = ledger.line(kViewer, &kRoom, kRose);
        ASSERT_EQ(news.size(), 1u) << "a line nothing owes: the first went through late";
        EXPECT_EQ(news[0].entries[0].id, first);
        EXPECT_EQ(words(news), "玫瑰×1（1星币）：此前未能确认的这次发送已成功，星币已扣除");
        EXPECT_FALSE(ledger.has(kViewer));
        ledger.clear();
    }
}

// A send owes its line until the service can no longer take it and the line's delay has passed,
// whatever the user was told of it: a rose whose answer was lost is taken just inside the
// service's minute, its watch ends "结果未知" (or the user sends again all the same), and its line,
// seconds after the take, may be the resend's as well as its own: both are named, neither told.
TEST_F(PaidSendLedgerTest, ALateLineOfASendToldOtherwiseNamesTheResendToo)
{
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "the resend went at 仍然发送" : "the resend went with the first told unknown");
        const uint64_t first = leaves(1, "玫瑰×1", kRose, &kRoom);
        ledger.lost(first);
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceAnswersWithin + PaidSendFlow::kReadLimit);
        ledger.watched(first, PaidSendLedger::Told::Unknown);
        if (anyway)
            ledger.warned(kViewer);
        const uint64_t resend = leaves(1, "玫瑰×1", kRose, &kRoom);
        const auto news = ledger.line(kViewer, &kRoom, kRose);
        ASSERT_EQ(news.size(), 1u);
        EXPECT_EQ(news[0].kind, News::MayBeLine);
        EXPECT_EQ(news[0].entries.size(), 2u);
        EXPECT_EQ(stateOf(resend), State::OutUnknown) << "its watch may not tell it taken";
        ledger.clear();
    }
}

// One take is told once: a take told by a line is a known change, so the fall it makes tells
// nothing of a second send of the same price; a refused send owes no line.
TEST_F(PaidSendLedgerTest, ATakeToldByALineIsCountedOnce)
{
    const uint64_t first = unsettled(500, "广播", kBroadcast, &kRoom);
    const uint64_t second = unsettled(500, "点歌《晚风》", "");
    ASSERT_EQ(ledger.line(kViewer, &kRoom, kBroadcast).size(), 1u);
    EXPECT_FALSE(ledger.find(first));
    EXPECT_TRUE(reading(500).empty()) << "the fall is the first's, told already";
    EXPECT_EQ(stateOf(second), State::NotCharged);

    const uint64_t refused = leaves(1, "玫瑰×1", kRose, &kRoom);
    ledger.answered(refused, false);
    EXPECT_FALSE(ledger.find(refused));
    EXPECT_TRUE(ledger.line(kViewer, &kRoom, kRose).empty()) << "owed by nothing, and no unsettled rose";
}

// A reading's movement goes to the one set of sends and cards whose amounts make it; when none or
// several do, each may have been taken and becomes unknown, and a movement that several sets
// make is told naming them. The sends here were set aside untold, so a fall proves a take.
TEST_F(PaidSendLedgerTest, AMovementSettlesOnlyTheOneSetThatMakesIt)
{
    struct Case {
        const char* what;
        std::vector<double> prices; // set aside, in this order
        double coins;
        std::vector<State> after;
        const char* told;
    };
    const Case cases[] = {
        {"a fall by one price", {500, 300}, 700, {State::Untold, State::Gone}, "之前的发送已成功"},
        {"a fall by both", {500, 300}, 200, {State::Gone, State::Gone}, "之前的发送已成功"},
        {"no movement", {500, 300}, 1000, {State::Untold, State::Untold}, ""},
        {"a fall that two sends of one price could be", {500, 500}, 500, {State::Unknown, State::Unknown},
         "之前的发送可能已扣费"},
        {"a movement nothing makes", {500}, 493, {State::UntoldUnknown}, ""},
        {"a rise", {500}, 1010, {State::UntoldUnknown}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint64_t> ids;
        for (double price : c.prices)
            ids.push_back(setAside(price));
        const auto news = reading(c.coins);
        EXPECT_EQ(news.empty() ? "" : paid_send_news::told(news).title, c.told);
        bool warns = false;
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(stateOf(ids[i]), c.after[i]) << i;
            warns = warns || PaidSendLedger::info(c.after[i]).warns;
        }
        EXPECT_EQ(ledger.warningOf(kViewer) != nullptr, warns) << "the next send warns of what it may have taken";
        ledger.clear();
    }
}

// The song out while a broadcast told "not charged" is taken late: the fall could be either, so
// the song is not told sent, the broadcast's charge is not lost, and both are named.
TEST_F(PaidSendLedgerTest, ALateTakeDuringTheWatchOfAnotherOfTheSamePriceNamesBoth)
{
    unsettled(500, "广播", "");
    const uint64_t song = leaves(500, "点歌《晚风》", "");
    const auto news = reading(500);
    EXPECT_EQ(stateOf(song), State::OutUnknown);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(words(news), "星币余额变为500.00，可能是以下其中一项所致：广播（500星币）、点歌《晚风》（500星币）。"
                           "无法确定是哪一项，再次发送前会先提醒您");
    ledger.watched(song, PaidSendLedger::Told::Unknown);
    ASSERT_TRUE(ledger.warningOf(kViewer));
}

// A line of a shape that two unsettled sends could each have made tells neither taken.
TEST_F(PaidSendLedgerTest, ALineEitherOfTwoSendsMayHaveMadeNamesBoth)
{
    struct Case {
        const char* what;
        PaidSendLedger::Told secondHeard;
        bool fallBetween; // a fall either could explain, before the second's watch ends
    };
    const Case cases[] = {
        {"both told not charged", PaidSendLedger::Told::NotCharged, false},
        {"the second's line after its watch, which a fall either could explain ended unknown",
         PaidSendLedger::Told::Unknown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t first = unsettled(500, "广播", kBroadcast, &kRoom);
        const uint64_t second = leaves(500, "广播#2", kBroadcast, &kRoom);
        if (c.fallBetween)
            reading(500);
        ledger.watched(second, c.secondHeard);
        const auto news = ledger.line(kViewer, &kRoom, kBroadcast);
        EXPECT_EQ(words(news), "直播间显示了您的一次发送，可能是以下其中一项：广播（500星币）、广播#2（500星币）。"
                               "无法确定是哪一项，再次发送前会先提醒您");
        EXPECT_EQ(stateOf(first), State::Unknown);
        EXPECT_EQ(stateOf(second), State::Unknown);
        EXPECT_TRUE(ledger.warningOf(kViewer));
        ledger.clear();
    }
}

// Two roses told unknown, the second sent all the same: a line either may have made names both,
// but a send makes one line at most, so two lines tell both taken (each in a line of its own),
// whatever falls of the balance came between; a third send's line beside them proves nothing more.
TEST_F(PaidSendLedgerTest, AsManyLinesAsTheSendsThatMayHaveMadeThemTellEachTaken)
{
    struct Case {
        const char* what;
        std::vector<char> evidence; // 'l': a line, 'f': a fall by one rose
        size_t roses;
    };
    const Case cases[] = {
        {"two lines", {'l', 'l'}, 2},
        {"two falls, then two lines", {'f', 'f', 'l', 'l'}, 2},
        {"a line and a fall, twice", {'l', 'f', 'l', 'f'}, 2},
        {"three roses, three lines", {'l', 'l', 'l'}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint64_t> roses;
        for (size_t i = 0; i < c.roses; ++i) {
            roses.push_back(leaves(10, "玫瑰×1", kRose, &kRoom));
            ledger.lost(roses.back());
            ledger.watched(roses.back(), PaidSendLedger::Told::Unknown);
            ledger.warned(kViewer);
        }
        double coins = 1000;
        std::vector<std::vector<News>> told;
        for (const char piece : c.evidence) {
            later();
            told.push_back(piece == 'l' ? ledger.line(kViewer, &kRoom, kRose) : reading(coins -= 10));
        }
        for (const uint64_t rose : roses)
            EXPECT_FALSE(ledger.find(rose)) << "told taken, its line come";
        EXPECT_FALSE(ledger.warningOf(kViewer));
        const std::string last = words(told.back().empty() ? told[told.size() - 2] : told.back());
        std::string taken;
        for (size_t i = 0; i < c.roses; ++i)
            taken += std::string(i ? "\n" : "") + "玫瑰×1（10星币）：此前未能确认的这次发送已成功，星币已扣除";
        EXPECT_NE(last.find(taken), std::string::npos) << last;
        EXPECT_TRUE(reading(1000 - 10 * double(c.roses)).empty()) << "each take counted once";
        ledger.clear();
    }
}

// A rose answered taken is told by the first line that comes, though a rose told unknown may
// have made that line: the taken rose's own line may then come later. Once the unknown one can
// make no more lines, a second line is still no proof of a rose out beside them; a third is.
TEST_F(PaidSendLedgerTest, ALineToldAsATakenSendsMayLeaveItsOwnStillToCome)
{
    const struct Case {
        const char* what;
        int lines;
        State outAfter;
    } cases[] = {
        {"two lines", 2, State::OutUnknown},
        {"three lines", 3, State::OutTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t unknown = leaves(10, "玫瑰×1", kRose, &kRoom);
        ledger.lost(unknown); // the service may take it for a minute more, and show its line 10 s after
        ledger.watched(unknown, PaidSendLedger::Told::Unknown);
        lumora::RunLoop::main().advance(seconds(64));
        const uint64_t taken = leaves(10, "玫瑰×1#2", kRose, &kRoom);
        ledger.answered(taken, true); // its line shows within 10 s
        const uint64_t out = leaves(10, "玫瑰×1#3", kRose, &kRoom);
        EXPECT_TRUE(ledger.line(kViewer, &kRoom, kRose).empty()) << "the taken rose's line";
        lumora::RunLoop::main().advance(seconds(3)); // the unknown rose can make no line now
        for (int line = 1; line < c.lines; ++line) {
            later();
            ledger.line(kViewer, &kRoom, kRose);
        }
        EXPECT_EQ(stateOf(out), c.outAfter);
        ledger.clear();
    }
}

// A watch whose last read never came told the user the outcome is unknown: the account's next
// send asks first, as after any unknown, though no reading held it.
TEST_F(PaidSendLedgerTest, ASendToldUnknownWarnsThoughNoReadingHeldIt)
{
    const uint64_t id = leaves(500, "广播", "");
    ledger.watched(id, PaidSendLedger::Told::Unknown);
    ASSERT_TRUE(ledger.warningOf(kViewer));
    EXPECT_EQ(ledger.warningOf(kViewer)->id, id);
    EXPECT_TRUE(words(reading(1000)).empty()) << "a reading explained without it tells nothing";
    EXPECT_TRUE(ledger.warningOf(kViewer)) << "and clears nothing";
}

// The service serves a read at some moment between its request leaving and its answer: a send
// that left while the read was out may be in it, as its take answered in that time may be.
TEST_F(PaidSendLedgerTest, AReadingMayHoldEverySendThatLeftBeforeItsAnswerCame)
{
    struct Case {
        const char* what;
        double earlier; // told "not charged so far" before the read left
        bool answered;  // the send out is answered taken before the read's answer comes
        double coins;
        State earlierAfter, sentAfter;
    };
    const Case cases[] = {
        {"a fly screen taken while the read was out", 300, false, 0, State::NotCharged, State::OutTaken},
        {"two sends of one price", 1000, false, 0, State::Unknown, State::OutUnknown},
        {"a take answered while the read was out", 300, true, 0, State::NotCharged, State::Gone},
        {"a take answered after the read was served", 300, true, 1000, State::NotCharged, State::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t earlier = unsettled(c.earlier, "点歌《晚风》", "");
        later();
        const Clock::TimePoint readLeft = Clock::now();
        const uint64_t sent = leaves(1000, "飞屏", "");
        if (c.answered)
            ledger.answered(sent, true);
        later();
        ledger.reading(kViewer, c.coins, readLeft, Clock::now());
        EXPECT_EQ(stateOf(earlier), c.earlierAfter);
        EXPECT_EQ(stateOf(sent), c.sentAfter);
        ledger.clear();
    }
}

// A take the client learns of after a reading may be in it: the service took it at some moment
// before its answer, and a reading that seemed to prove otherwise may have held it beside another
// device's move of its price. Nor does a later reading that reads as if the last one held it prove
// so, where it left before the take was known: it may hold neither.
TEST_F(PaidSendLedgerTest, ATakeLearntAfterAReadingMayBeInItOrInNeither)
{
    {
        SCOPED_TRACE("a reading explained without it");
        const uint64_t song = setAside(300, "点歌《晚风》");
        reading(1000); // its take and another device's 300 read as no movement
        const uint64_t rose = leaves(300);
        ledger.answered(song, true);
        reading(700);
        EXPECT_EQ(stateOf(rose), State::OutUnknown) << "the fall may be the rose's as well as the song's";
        ledger.clear();
    }
    {
        SCOPED_TRACE("a reading that left before the take was known");
        const uint64_t song = setAside(300, "点歌《晚风》");
        later();
        const Clock::TimePoint firstLeft = Clock::now();
        const uint64_t rose = leaves(300); // while the first read is out
        later();
        ledger.reading(kViewer, 1000, firstLeft, Clock::now());
        later();
        const Clock::TimePoint secondLeft = Clock::now();
        later();
        ledger.answered(rose, true);
        later();
        EXPECT_TRUE(ledger.reading(kViewer, 1000, secondLeft, Clock::now()).empty());
        const auto news = reading(700);
        EXPECT_TRUE(words(news).empty()) << words(news);
        EXPECT_EQ(stateOf(song), State::UntoldUnknown) << "the fall may be the rose's, served late";
        ledger.clear();
    }
}

// News that joins an alert still up adds its lines under one title: two sends of one name told
// alike stay two lines; a line with no title of its own keeps the alert's.
TEST_F(PaidSendLedgerTest, NewsJoinsAnAlertUpLineForLine)
{
    const auto same = paid_send_news::joined({"之前的发送已成功", "甲\n乙"}, {"之前的发送已成功", "乙"});
    EXPECT_EQ(same.title, "之前的发送已成功");
    EXPECT_EQ(same.message, "甲\n乙\n乙");
    EXPECT_EQ(paid_send_news::joined({"之前的发送已成功", "甲"}, {"上次发送的结果", "乙"}).title, "之前发送的结果");
    EXPECT_EQ(paid_send_news::joined({"之前的发送已成功", "甲"}, {"", "乙"}).title, "之前的发送已成功");
}

// The alert says what is known now: a line that may be either of two roses gives way to the news
// that settles both, and stays beside news of another send, or of one of the two alone.
TEST_F(PaidSendLedgerTest, NewsThatSettlesEachSendALineMayBeReplacesIt)
{
    std::vector<uint64_t> roses;
    for (int i = 0; i < 2; ++i) {
        roses.push_back(leaves(10, "玫瑰×1", kRose, &kRoom));
        ledger.lost(roses.back());
        ledger.watched(roses.back(), PaidSendLedger::Told::Unknown);
        ledger.warned(kViewer);
    }
    const auto known = [this](const paid_send_news::Told& shown, const paid_send_news::Told& more) {
        return paid_send_news::withoutSettled(paid_send_news::joined(shown, more),
                                              [this](uint64_t id) { return ledger.settled(id); });
    };
    const auto mayBe = paid_send_news::told(ledger.line(kViewer, &kRoom, kRose));
    ASSERT_NE(mayBe.message.find("可能是以下其中一项"), std::string::npos);
    const std::string taken = "玫瑰×1（10星币）：此前未能确认的这次发送已成功，星币已扣除";
    const auto beside = known(mayBe, {"之前的发送已成功", taken});
    EXPECT_EQ(beside.message, mayBe.message + "\n" + taken);
    const auto oneSettled = paid_send_news::withoutSettled(paid_send_news::joined(mayBe, {"之前的发送已成功", taken}),
                                                           [&](uint64_t id) { return id == roses.front(); });
    EXPECT_EQ(oneSettled.message, mayBe.message + "\n" + taken) << "the other rose is not settled";
    later();
    const auto settled = known(beside, paid_send_news::told(ledger.line(kViewer, &kRoom, kRose)));
    EXPECT_EQ(settled.title, "之前的发送已成功");
    EXPECT_EQ(settled.message, taken + "\n" + taken + "\n" + taken);
}

// A rose's answer is lost, its watch ends "结果未知" and the user sends another with 仍然发送; a line
// and a fall of one rose's price may each be either, and the alert names both. The resend is
// answered 20 s after it left, when the first could no longer make its line: the first is
// settled by no evidence, and the alert keeps naming it. The resend's own line 9 s later proves
// the line before was the first's, which is told; without it the first ends unknown, as it does
// where it gives way to keep the record bounded, and the alert still names it.
TEST_F(PaidSendLedgerTest, AWaivedSendLeavesTheAlertOnlyWhenEvidenceSettlesIt)
{
    enum class Then { ResendsLine, NoLine, GivesWay };
    const struct Case {
        const char* what;
        Then then;
    } cases[] = {
        {"the resend's line 9 s after its answer", Then::ResendsLine},
        {"no line before the resend's can no longer come", Then::NoLine},
        {"the first gives way to later sends", Then::GivesWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The alert over the screen: news joins it, and a line naming sends goes once each is settled.
        paid_send_news::Told alert;
        auto tell = [&](const std::vector<News>& news) {
            alert = paid_send_news::withoutSettled(paid_send_news::joined(alert, paid_send_news::told(news)),
                                                   [this](uint64_t id) { return ledger.settled(id); });
        };
        const uint64_t first = leaves(1, "玫瑰×1", kRose, &kRoom);
        ledger.lost(first);
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceAnswersWithin + PaidSendFlow::kReadLimit);
        ledger.watched(first, PaidSendLedger::Told::Unknown);
        ledger.warned(kViewer);
        const uint64_t resend = leaves(1, "玫瑰×1", kRose, &kRoom);
        tell(ledger.line(kViewer, &kRoom, kRose));
        tell(reading(999));
        const std::string mayBe = "直播间显示了您的一次发送，可能是以下其中一项：玫瑰×1（1星币）、玫瑰×1（1星币）。"
                                  "无法确定是哪一项，再次发送前会先提醒您\n"
                                  "星币余额变为999.00，可能是以下其中一项所致：玫瑰×1（1星币）、玫瑰×1（1星币）。"
                                  "无法确定是哪一项，再次发送前会先提醒您";
        ASSERT_EQ(alert.message, mayBe);
        lumora::RunLoop::main().advance(seconds(19));
        ledger.answered(resend, true);
        tell({});
        EXPECT_EQ(alert.message, mayBe) << "the first is settled by nothing yet";
        switch (c.then) {
        case Then::ResendsLine: {
            lumora::RunLoop::main().advance(seconds(9));
            const auto news = ledger.line(kViewer, &kRoom, kRose);
            tell(news);
            EXPECT_EQ(news.size(), 1u) << "the line before was the first's";
            EXPECT_EQ(news.empty() ? 0 : news[0].entries[0].id, first);
            EXPECT_EQ(alert.title, "之前的发送已成功");
            EXPECT_EQ(alert.message, "玫瑰×1（1星币）：此前未能确认的这次发送已成功，星币已扣除");
            break;
        }
        case Then::NoLine:
            lumora::RunLoop::main().advance(PaidSendLedger::kLineShowsWithin);
            tell(reading(998));
            EXPECT_FALSE(ledger.find(first)) << "nothing can tell it any more";
            EXPECT_EQ(alert.message, mayBe);
            break;
        case Then::GivesWay:
            for (size_t i = 0; i < PaidSendLedger::kMostPerAccount; ++i)
                leaves(500, "广播", "");
            tell({});
            EXPECT_FALSE(ledger.find(first));
            EXPECT_EQ(alert.message, mayBe);
            break;
        }
        ledger.clear();
    }
}

// Every entry has one state and an end: each row is a story, and what the user hears and what the
// ledger keeps at its end.
TEST_F(PaidSendLedgerTest, EveryEntryHasOneStateAndAnEnd)
{
    struct Case {
        const char* what;
        std::function<void()> story;
        std::string told; // the last news's words
        bool warns;       // the next paid send asks first
        bool looks;       // the balance is read now and then
    };
    const Case cases[] = {
        {"not charged past its bound, then another device spends its price",
         [this] {
             unsettled(500, "点歌《晚风》", "");
             lumora::RunLoop::main().advance(PaidSendLedger::kNotChargedFor);
             EXPECT_TRUE(reading(1000).empty());
             last = reading(500);
         },
         "", false, false},
        {"not charged within its bound, then a fall by its price: another device's spend, or a late take",
         [this] {
             unsettled(500, "点歌《晚风》", "");
             reading(1000);
             last = reading(500);
             EXPECT_TRUE(reading(500).empty()) << "told once";
         },
         "点歌《晚风》（500星币）：此前告知目前未扣费，但星币余额的变化可能是这次发送迟到的扣费，当前星币余额：500.00，"
         "再次发送前会先提醒您",
         true, false},
        {"not charged, quiet once the service could no longer take it, then a fall by its price within its bound: "
         "still told as a late take",
         [this] {
             unsettled(500, "点歌《晚风》", "");
             lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
             EXPECT_TRUE(reading(1000).empty());
             last = reading(500);
         },
         "点歌《晚风》（500星币）：此前告知目前未扣费，但星币余额的变化可能是这次发送迟到的扣费，当前星币余额：500.00，"
         "再次发送前会先提醒您",
         true, false},
        {"told unknown, then a fall by its price",
         [this] {
             const uint64_t id = leaves(500, "广播", "");
             ledger.watched(id, PaidSendLedger::Told::Unknown);
             last = reading(500);
         },
         "广播（500星币）：此前告知发送结果未知，但星币余额的变化可能是这次发送迟到的扣费，当前星币余额：500.00，"
         "再次发送前会先提醒您",
         true, false},
        {"a late take told as one that may have been, then its answer: told, and counted once",
         [this] {
             const uint64_t id = unsettled(500, "广播", "");
             reading(500);
             ledger.answered(id, true);
             last = ledger.owedTo(kViewer);
             EXPECT_TRUE(reading(500).empty()) << "its take is counted once";
         },
         "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除", false, false},
        {"仍然发送 at an unknown, then a prize",
         [this] {
             unsettled(500, "广播", "");
             reading(493);
             ledger.warned(kViewer);
             last = reading(593);
         },
         "", false, false},
        {"仍然发送 at an unknown the service may still take, then its answer: told",
         [this] {
             const uint64_t id = unsettled(500, "广播", "");
             reading(493);
             ledger.warned(kViewer);
             ledger.answered(id, true);
             last = ledger.owedTo(kViewer);
         },
         "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除", false, false},
        {"仍然发送 at an unknown, then the service can no longer take it nor show its line: gone in silence",
         [this] {
             const uint64_t id = unsettled(500, "广播", "");
             reading(493);
             ledger.warned(kViewer);
             lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
             reading(493);
             EXPECT_TRUE(ledger.find(id)) << "its line may still come";
             lumora::RunLoop::main().advance(PaidSendLedger::kLineShowsWithin);
             last = reading(493);
             EXPECT_FALSE(ledger.find(id));
         },
         "", false, false},
        {"仍然发送 at an unknown past its line's delay, no reading since its last take, then a fall by its price "
         "beside a send set aside: either may be",
         [this] {
             const uint64_t song = leaves(300, "点歌《晚风》", "");
             ledger.watched(song, PaidSendLedger::Told::Unknown);
             setAside(300, "玫瑰×10");
             lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor + PaidSendLedger::kLineShowsWithin);
             ledger.warned(kViewer);
             EXPECT_TRUE(ledger.find(song)) << "no reading holds its take yet";
             last = reading(700);
             EXPECT_FALSE(ledger.find(song)) << "a reading left after its last take";
         },
         "星币余额变为700.00，可能是以下其中一项所致：点歌《晚风》（300星币）、玫瑰×10（300星币）。"
         "无法确定是哪一项，再次发送前会先提醒您",
         true, false},
        {"an unknown is read no more",
         [this] {
             unsettled(500, "广播", "");
             last = reading(493);
         },
         "", true, false},
        {"a fall after the watch in the send's room",
         [this] {
             unsettled(500, "广播", kBroadcast, &kRoom);
             last = reading(500);
         },
         "广播（500星币）：此前告知目前未扣费，但星币余额的变化可能是这次发送迟到的扣费，当前星币余额：500.00，"
         "再次发送前会先提醒您",
         true, false},
        {"a fall after the watch in the send's room, then its line",
         [this] {
             unsettled(500, "广播", kBroadcast, &kRoom);
             reading(500);
             last = ledger.line(kViewer, &kRoom, kBroadcast);
             EXPECT_TRUE(reading(500).empty()) << "its take is counted once";
         },
         "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除", false, false},
        {"answered taken while its account was away",
         [this] {
             const uint64_t id = setAside(500);
             ledger.answered(id, true);
             last = reading(500);
         },
         "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除", false, false},
        {"set aside, its account back before the service could no longer take it, then taken",
         [this] {
             const uint64_t id = setAside(500);
             lumora::RunLoop::main().advance(seconds(20));
             EXPECT_TRUE(words(reading(1000)).empty()) << "only being confirmed while it may still be taken";
             EXPECT_TRUE(ledger.has(kViewer));
             lumora::RunLoop::main().advance(seconds(18));
             ledger.answered(id, true);
             last = ledger.owedTo(kViewer);
         },
         "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除", false, false},
        {"set aside and quiet until the service could no longer take it",
         [this] {
             setAside(500);
             EXPECT_TRUE(reading(1000).empty());
             lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
             last = reading(1000);
         },
         "广播（500星币）：此前未能确认，目前未扣费", false, true},
        {"set aside, a movement that may hold it, then the service could no longer take it",
         [this] {
             setAside(500);
             EXPECT_TRUE(reading(993).empty());
             lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
             last = reading(993);
         },
         "广播（500星币）：此前未能确认，发送结果未知，再次发送前会先提醒您", true, false},
        {"set aside, a prize the last reading may hold already, then the run ends: counted once in the next",
         [this] {
             setAside(500);
             later();
             const auto prize = ledger.creditLeaves(kViewer);
             EXPECT_TRUE(reading(1500).empty()) << "served after the prize was credited, answered before its answer";
             ledger.credited(prize, 500);
             ledger.load(); // the next run
             last = reading(1500);
         },
         "", true, true},
        {"told not charged, then answered taken",
         [this] {
             const uint64_t id = unsettled(500, "广播", "");
             ledger.answered(id, true);
             last = ledger.owedTo(kViewer);
         },
         "广播（500星币）：此前未能确认的这次发送已成功，星币已扣除", false, false},
        {"told unknown, then refused",
         [this] {
             const uint64_t id = leaves(500, "广播", "");
             ledger.watched(id, PaidSendLedger::Told::Unknown);
             ledger.answered(id, false);
             last = ledger.owedTo(kViewer);
         },
         "广播（500星币）：此前未能确认，目前未扣费", false, false},
        {"told not charged, then refused: nothing new",
         [this] {
             const uint64_t id = unsettled(500, "广播", "");
             ledger.answered(id, false);
             last = ledger.owedTo(kViewer);
         },
         "", false, false},
        {"three sends one fall could be, one of them just answered",
         [this] {
             unsettled(500, "广播", "");
             unsettled(500, "飞屏", "");
             later();
             const Clock::TimePoint readLeft = Clock::now();
             const uint64_t song = leaves(500, "点歌《晚风》", "");
             ledger.answered(song, true);
             later();
             last = ledger.reading(kViewer, 500, readLeft, Clock::now());
         },
         "星币余额变为500.00，可能是以下其中一项所致：广播（500星币）、飞屏（500星币）、点歌《晚风》（500星币）。"
         "无法确定是哪一项，再次发送前会先提醒您",
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        last.clear();
        c.story();
        EXPECT_EQ(words(last), c.told);
        EXPECT_EQ(ledger.warningOf(kViewer) != nullptr, c.warns);
        EXPECT_EQ(ledger.has(kViewer), c.looks);
        ledger.clear();
    }
}

// A fall told as a take that may have come late may be another device's spend: the send's real
// take may still come, and a later fall by its price beside a resend of that price names both
// rather than telling the resend taken.
TEST_F(PaidSendLedgerTest, AFallToldAsALateTakeLeavesTheRealTakeToBeWeighed)
{
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "the resend went at 仍然发送" : "the resend went with the first told of");
        const uint64_t song = unsettled(300, "点歌《晚风》", "");
        ASSERT_EQ(reading(700).size(), 1u);
        ASSERT_EQ(stateOf(song), State::UnknownFellFor);
        if (anyway)
            ledger.warned(kViewer);
        const uint64_t resend = leaves(300, "玫瑰×10");
        const auto news = reading(400);
        EXPECT_EQ(stateOf(resend), State::OutUnknown) << "the fall may be the song's real take";
        EXPECT_EQ(words(news), "星币余额变为400.00，可能是以下其中一项所致：点歌《晚风》（300星币）、玫瑰×10（300星币）。"
                               "无法确定是哪一项，再次发送前会先提醒您");
        ledger.clear();
    }
}

// One rule for every send: the service may take one whose answer was lost within a minute of that
// failure, and one whose failure is not known (set aside before its answer) within two of leaving.
TEST_F(PaidSendLedgerTest, ASendIsNotChargedOnceTheServiceCanNoLongerTakeIt)
{
    for (const bool lostAtOnce : {false, true}) {
        SCOPED_TRACE(lostAtOnce ? "its answer lost at once" : "no answer heard");
        const uint64_t id = setAside(500);
        if (lostAtOnce)
            ledger.lost(id);
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceAnswersWithin);
        const auto news = reading(1000);
        EXPECT_EQ(words(news), lostAtOnce ? "广播（500星币）：此前未能确认，目前未扣费" : "");
        EXPECT_EQ(stateOf(id), lostAtOnce ? State::NotCharged : State::Untold);
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceAnswersWithin);
        reading(1000);
        EXPECT_NE(stateOf(id), State::Untold) << "decided once two minutes passed";
        ledger.clear();
    }
}

// A send set aside at a logout, or kept across a kill, still owes its line, in whatever room the
// user is in when the service takes it: beside a resend out, a line of their shape proves neither.
TEST_F(PaidSendLedgerTest, ASendSetAsideOrKeptStillOwesItsLine)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept across a kill" : "set aside at a logout");
        const uint64_t first = leaves(300, "玫瑰×10", kRose, &kRoom);
        if (kept)
            ledger.load();
        else
            ledger.setAside(first);
        const uint64_t resend = leaves(300, "玫瑰×10", kRose, &kOtherRoom);
        const uint64_t othersRose = leaves(300, "玫瑰×10", kRose, &kOtherRoom, "10002");
        ledger.line("10002", &kOtherRoom, kRose);
        EXPECT_EQ(stateOf(othersRose), State::OutTaken) << "another account's line is its own send's";
        const auto news = ledger.line(kViewer, &kOtherRoom, kRose);
        ASSERT_EQ(news.size(), 1u);
        EXPECT_EQ(news[0].kind, News::MayBeLine);
        EXPECT_EQ(news[0].entries.size(), 2u) << "both are named";
        EXPECT_EQ(stateOf(resend), State::OutUnknown) << "its watch may not tell it taken";
        ledger.clear();
    }
}

// A rose from 仓库 answered just before the run ends owes its line in the next run too: that line
// is not taken for a kept rose's, which the service may still take as far as the next run knows.
TEST_F(PaidSendLedgerTest, AFreeSendKeptAcrossAKillStillOwesItsLine)
{
    unsettled(300, "玫瑰×10", kRose, &kRoom);
    ledger.answered(leaves(0, "玫瑰×1", kRose, &kRoom), true);
    ledger.load(); // the next run
    EXPECT_TRUE(ledger.line(kViewer, &kOtherRoom, kRose).empty());
    EXPECT_EQ(ledger.warningOf(kViewer), nullptr) << "still not charged, as told";
}

// A send answered taken after its room was left still owes its line, in whatever room the user is
// in, until the line's delay after that answer has passed: that line is not a resend's.
TEST_F(PaidSendLedgerTest, ASendAnsweredTakenAfterItsRoomWasLeftStillOwesItsLine)
{
    for (const bool lineLate : {false, true}) {
        SCOPED_TRACE(lineLate ? "no line within the delay" : "its line in another room");
        const uint64_t first = leaves(500, "广播", kBroadcast, &kRoom);
        ledger.roomLeft(&kRoom);
        ledger.answered(first, true);
        EXPECT_EQ(stateOf(first), State::OwesLine);
        const uint64_t resend = leaves(500, "广播", kBroadcast, &kOtherRoom);
        if (lineLate)
            lumora::RunLoop::main().advance(PaidSendLedger::kLineShowsWithin);
        ledger.line(kViewer, &kOtherRoom, kBroadcast);
        EXPECT_EQ(stateOf(first), State::Gone);
        EXPECT_EQ(stateOf(resend), lineLate ? State::OutTaken : State::Out);
        ledger.clear();
    }
}

// A line goes first to a send that will surely make one: a rose from 仓库 sent during a lost
// paid rose's watch takes its own line, and the paid rose is not told sent until a line no other
// send owes comes.
TEST_F(PaidSendLedgerTest, ALineGoesToASureSendBeforeALostOne)
{
    const uint64_t paid = leaves(1, "玫瑰×1", kRose, &kRoom);
    ledger.answered(leaves(0, "玫瑰×1", kRose, &kRoom), true);
    ledger.line(kViewer, &kRoom, kRose);
    EXPECT_EQ(stateOf(paid), State::Out);
    ledger.line(kViewer, &kRoom, kRose);
    EXPECT_EQ(stateOf(paid), State::OutTaken) << "a second line is the paid rose's";
}

// A line owed ends with its window, in its room too: a rose whose line a chat hiccup lost does not
// take the line of the next rose, whose answer was lost, once its own can no longer come.
TEST_F(PaidSendLedgerTest, ALineOwedEndsWithItsWindowInItsRoomToo)
{
    const struct Case {
        const char* what;
        Clock::Duration before; // between the first rose's answer and the next rose's line
        State next;
    } cases[] = {
        {"the first rose's line may still come", PaidSendLedger::kLineShowsWithin - seconds(2), State::Out},
        {"past its window", PaidSendLedger::kLineShowsWithin, State::OutTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t first = leaves(0, "玫瑰×1", kRose, &kRoom);
        ledger.answered(first, true);
        lumora::RunLoop::main().advance(c.before - seconds(1));
        const uint64_t next = leaves(1, "玫瑰×1", kRose, &kRoom);
        ledger.lost(next);
        ledger.line(kViewer, &kRoom, kRose);
        EXPECT_EQ(stateOf(next), c.next) << "its watch tells it sent, else unknown";
        ledger.clear();
    }
}

// A gift from 仓库 moves no coins: no reading tells anything of it, whatever the balance does,
// and its take, once answered, counts nothing that a paid send's movement is matched against.
TEST_F(PaidSendLedgerTest, AFreeSendIsToldByItsAnswerOrItsLineAndNoReading)
{
    const uint64_t paid = leaves(1, "玫瑰×1", kRose);
    const uint64_t free = leaves(0, "玫瑰×1", kRose, &kRoom);
    const Clock::TimePoint readLeft = Clock::now();
    later();
    ledger.answered(free, true); // known after the reading below left
    EXPECT_TRUE(ledger.reading(kViewer, 999, readLeft, Clock::now()).empty());
    EXPECT_EQ(stateOf(paid), State::OutTaken) << "one set makes the fall: the paid rose";
    EXPECT_EQ(stateOf(free), State::OwesLine);
    ledger.clear();

    const uint64_t lost = leaves(0, "玫瑰×1", kRose, &kRoom);
    ledger.lost(lost);
    for (const double coins : {1000.0, 999.0, 1000.0}) {
        EXPECT_TRUE(reading(coins).empty());
        EXPECT_EQ(stateOf(lost), State::OutUnknown) << coins;
    }
    ledger.watched(lost, PaidSendLedger::Told::Unknown);
    ASSERT_TRUE(ledger.warningOf(kViewer));
    EXPECT_EQ(ledger.warningOf(kViewer)->id, lost) << "the next send asks first";
    EXPECT_EQ(words(ledger.line(kViewer, &kRoom, kRose)), "玫瑰×1（仓库）：此前未能确认的这次发送已成功");
    EXPECT_FALSE(ledger.warningOf(kViewer));
}

// A gift from 仓库 whose outcome is unknown has no take to weigh: a paid send after it starts the
// balance as known from the reading it leaves on, and the next reading tells it.
TEST_F(PaidSendLedgerTest, AnUnknownFreeSendHoldsBackNoBalance)
{
    ledger.watched(leaves(0, "玫瑰×1", kRose, &kRoom), PaidSendLedger::Told::Unknown);
    const uint64_t paid = leaves(1, "玫瑰×1", kRose);
    EXPECT_TRUE(reading(999).empty());
    EXPECT_EQ(stateOf(paid), State::OutTaken);
}

// A gift from 仓库 out when the run ends is kept as what it is, a lucky box with the room it opens
// in: its line in the next run tells it taken (and its box is opened); with no line, the first
// reading once the service can no longer take it tells it unknown, never "not sent".
TEST_F(PaidSendLedgerTest, AFreeSendOutAtAKillIsKeptWithItsBox)
{
    for (const bool lineComes : {true, false}) {
        SCOPED_TRACE(lineComes ? "its line in the next run" : "no line");
        leaves(0, "幸运宝箱×1", kRose, &kRoom, kViewer, "60001");
        ledger.load(); // the next run
        ASSERT_TRUE(ledger.warningOf(kViewer)) << "its outcome is unknown";
        if (lineComes) {
            const auto news = ledger.line(kViewer, &kOtherRoom, kRose);
            ASSERT_EQ(news.size(), 1u);
            EXPECT_EQ(news[0].kind, News::Taken);
            EXPECT_EQ(news[0].entries[0].luckyBox, "60001") << "its box is opened where it was sent";
            EXPECT_EQ(words(news), "幸运宝箱×1（仓库）：此前未能确认的这次发送已成功");
        } else {
            lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
            const auto news = reading(1000);
            ASSERT_EQ(news.size(), 1u);
            EXPECT_EQ(news[0].kind, News::Unknown);
            EXPECT_EQ(words(news), "幸运宝箱×1（仓库）：此前未能确认，发送结果未知，再次发送前会先提醒您");
        }
        EXPECT_EQ(ledger.warningOf(kViewer) != nullptr, !lineComes);
        ledger.clear();
    }
}

// 仓库 read from the service is to a gift from it what the balance is to a paid one: a lucky box
// kept across a kill, whose item 仓库 read in the next run holds one fewer of, is told taken and
// its box opened. What else may explain the fall, a user told otherwise already, or no reading of
// 仓库 before it left proves nothing; once the service can no longer take it, a reading of 仓库
// that did not fall tells it unknown, where a reading of the balance waits for one.
TEST_F(PaidSendLedgerTest, AFallOfItsItemInStorageTellsAGiftFromItTaken)
{
    const char box[] = "gift\n1201\n1";
    const struct {
        const char* name;
        bool readBefore = true;      // 仓库 was read before it left
        bool anotherBox = false;     // another box from 仓库 left after it
        bool toldUnknown = false;    // its watch told the user unknown (no kill)
        bool windowPassed = false;   // the service can no longer take it
        int boxesAfter = 1;          // of 2 before
        std::optional<News::Kind> told;
        bool earlierBox = false; // one left after 仓库 was read, and can no longer be taken
        bool keptBox = false;    // one left before 仓库 was read, and was kept across a kill
    } cases[] = {
        {"one box fewer", true, false, false, false, 1, News::Taken},
        {"two boxes fewer", true, false, false, false, 0, std::nullopt},
        {"no reading of 仓库 before it left", false, false, false, false, 1, std::nullopt},
        {"another box left after it", true, true, false, false, 1, std::nullopt},
        {"told unknown before", true, false, true, false, 1, News::MayBeLate},
        {"none fewer once it can no longer be taken", true, false, false, true, 2, News::Unknown},
        {"an earlier box may have been taken since 仓库 was read", true, false, false, false, 1, std::nullopt, true},
        {"a box kept across a kill may be taken after 仓库 was read in the next run", true, false, false, false, 1,
         std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto boxLeaves = [&] {
            later();
            PaidSendLedger::Entry entry;
            entry.account = kViewer;
            entry.what = "幸运宝箱×1";
            entry.echo = box;
            entry.luckyBox = "60001";
            entry.stock = PaidSendLedger::Entry::Stock{.item = 1201, .count = 1};
            entry.since = Clock::now();
            return ledger.add(entry, 1000, Clock::now()).id;
        };
        if (c.keptBox) {
            boxLeaves();
            ledger.load();
        }
        if (c.readBefore) {
            later();
            ledger.storageReading(kViewer, {{101, 5}, {1201, 2}}, Clock::now(), Clock::now());
        }
        if (c.earlierBox) {
            boxLeaves();
            lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
        }
        const uint64_t sent = boxLeaves();
        if (c.anotherBox)
            boxLeaves();
        if (c.toldUnknown)
            ledger.watched(sent, PaidSendLedger::Told::Unknown);
        else
            ledger.load(); // killed while it was out: the next run
        if (c.windowPassed) {
            lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
            EXPECT_TRUE(reading(1000).empty()) << "a reading of the balance says nothing of it";
        }
        later();
        const auto news = ledger.storageReading(kViewer, {{101, 5}, {1201, c.boxesAfter}}, Clock::now(), Clock::now());
        ASSERT_EQ(news.size(), c.told ? 1u : 0u) << words(news);
        if (c.told)
            EXPECT_EQ(news[0].kind, *c.told);
        if (c.told == News::Taken)
            EXPECT_EQ(words(news), "幸运宝箱×1（仓库）：此前未能确认的这次发送已成功");
        if (c.told == News::MayBeLate) {
            EXPECT_EQ(paid_send_news::told(news).title, "之前的发送可能已送出");
            EXPECT_EQ(words(news), "幸运宝箱×1（仓库）：此前告知发送结果未知，但仓库中的数量变化可能是这次发送迟到的送出，"
                                   "再次发送前会先提醒您");
        }
        // A box of the account's went, whoever sent it: it is opened where this one was sent.
        const auto boxes = luckyBoxesToOpen(news);
        ASSERT_EQ(boxes.size(), c.told == News::Taken || c.told == News::MayBeLate ? 1u : 0u);
        if (!boxes.empty())
            EXPECT_EQ(boxes[0].luckyBox, "60001");
        EXPECT_EQ(ledger.warningOf(kViewer) != nullptr, c.told != News::Taken) << "an unproven box asks first";
        ledger.clear();
    }
}

// A box is opened once, however its take is learnt. 仓库 fallen by a box's count after the user was
// told its outcome is unknown is a box of the account's gone, whoever sent it: it is opened then,
// and its answer or its line telling it taken later, in this run or the next, opens nothing more.
// The balance fallen by a bought box's price proves no box went: its answer or its line opens it.
TEST_F(PaidSendLedgerTest, ABoxIsOpenedOnceHoweverItsTakeIsLearnt)
{
    const char box[] = "gift\n1201\n1";
    enum class Then { Nothing, Answer, LineNextRun };
    const struct {
        const char* name;
        bool fromStorage;
        Then then;
        size_t openedByTheFall;
    } cases[] = {
        {"from 仓库, nothing more", true, Then::Nothing, 1},
        {"from 仓库, then its answer", true, Then::Answer, 1},
        {"from 仓库, then its line in the next run", true, Then::LineNextRun, 1},
        {"bought, then its line", false, Then::LineNextRun, 0},
        {"bought, then its answer", false, Then::Answer, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        later();
        ledger.storageReading(kViewer, {{1201, 2}}, Clock::now(), Clock::now());
        later();
        PaidSendLedger::Entry entry;
        entry.account = kViewer;
        entry.what = "幸运宝箱×1";
        entry.amount = c.fromStorage ? 0 : -100;
        entry.echo = box;
        entry.luckyBox = "60001";
        if (c.fromStorage)
            entry.stock = PaidSendLedger::Entry::Stock{.item = 1201, .count = 1};
        entry.since = Clock::now();
        const uint64_t id = ledger.add(entry, 1000, Clock::now()).id;
        ledger.lost(id);
        ledger.watched(id, PaidSendLedger::Told::Unknown); // its room was left, 仓库 unreadable meanwhile
        later();
        const auto fall = c.fromStorage ? ledger.storageReading(kViewer, {{1201, 1}}, Clock::now(), Clock::now())
                                        : reading(900);
        ASSERT_EQ(fall.size(), 1u);
        EXPECT_EQ(fall[0].kind, News::MayBeLate);
        size_t opened = luckyBoxesToOpen(fall).size();
        EXPECT_EQ(opened, c.openedByTheFall);
        PaidSendLedger next;
        std::vector<News> news;
        if (c.then == Then::Answer) {
            ledger.answered(id, true);
            news = ledger.owedTo(kViewer);
        } else if (c.then == Then::LineNextRun) {
            next.load();
            news = next.line(kViewer, &kRoom, box);
        }
        ASSERT_EQ(news.size(), c.then == Then::Nothing ? 0u : 1u);
        if (!news.empty())
            EXPECT_EQ(news[0].kind, News::Taken);
        opened += luckyBoxesToOpen(news).size();
        EXPECT_EQ(opened, 1u) << "opened once";
        next.clear();
        ledger.clear();
    }
}

// Another device may have sent the same from 仓库: while the room would show its line, a fall of its
// item tells nothing of a gift still out; its line does, and so does the room left without it.
TEST_F(PaidSendLedgerTest, AFallInStorageWaitsForTheLineTheRoomWouldShow)
{
    for (const bool lineComes : {true, false}) {
        SCOPED_TRACE(lineComes ? "its line comes" : "the room is left");
        later();
        ledger.storageReading(kViewer, {{101, 5}}, Clock::now(), Clock::now());
        later();
        PaidSendLedger::Entry rose;
        rose.account = kViewer;
        rose.what = "玫瑰×1";
        rose.echo = kRose;
        rose.room = &kRoom;
        rose.stock = PaidSendLedger::Entry::Stock{.item = 101, .count = 1};
        rose.since = Clock::now();
        const uint64_t id = ledger.add(rose, 1000, Clock::now()).id;
        later();
        EXPECT_TRUE(ledger.storageReading(kViewer, {{101, 4}}, Clock::now(), Clock::now()).empty());
        EXPECT_EQ(stateOf(id), State::OutFellFor);
        if (lineComes)
            ledger.line(kViewer, &kRoom, kRose);
        else
            ledger.roomLeft(&kRoom);
        EXPECT_EQ(stateOf(id), State::OutTaken);
        ledger.clear();
    }
}

// Credits the client saw are known changes: they explain a rise, and an unsettled send stays
// not charged.
TEST_F(PaidSendLedgerTest, ACreditTheClientSawIsAKnownChange)
{
    const uint64_t id = unsettled(500, "广播", "");
    ledger.credited(ledger.creditLeaves(kViewer), 88);
    EXPECT_TRUE(reading(1088).empty());
    EXPECT_EQ(stateOf(id), State::NotCharged);
    EXPECT_FALSE(ledger.warningOf(kViewer));
}

// What an earlier version or a damaged file wrote: read in the safer state, or passed over with a
// log line; never the end of the program.
TEST_F(PaidSendLedgerTest, AKeptRecordLoadsInTheSaferState)
{
    struct Case {
        const char* what;
        nlohmann::json kept;
        bool loads;
        bool warns;
    };
    const nlohmann::json old = {{"account", kViewer}, {"what", "广播"}, {"price", 500}, {"baseline", 1000}};
    nlohmann::json badName = old;
    badName["what"] = "\xE5\xB9\xBF\xFF";
    nlohmann::json badAccount = old;
    badAccount["account"] = "1000\xC0";
    nlohmann::json unreadable = badName;
    unreadable.erase("baseline");
    nlohmann::json toldNotCharged = old; // perhaps before the service could no longer take it
    toldNotCharged["state"] = "notCharged";
    toldNotCharged["untold"] = false;
    toldNotCharged["warns"] = false;
    nlohmann::json outUnknown = old; // out when a reading moved unexplained: its take may be in the baseline
    outUnknown["state"] = "out";
    outUnknown["untold"] = true;
    outUnknown["unknown"] = true;
    nlohmann::json badMayHold = old; // the changes its baseline may hold already
    badMayHold["baselineMayHold"] = {"500"};
    nlohmann::json badBox = old; // the room a lucky box opens in
    badBox["luckyBox"] = {"60001"};
    nlohmann::json numberBox = old; // a room is kept as text, never as a number
    numberBox["luckyBox"] = 5;
    nlohmann::json badTime = old; // when it left
    badTime["left"] = "soon";
    nlohmann::json pastItsWindow = old; // the latest the service may take it
    pastItsWindow["left"] = 1.78e9;
    pastItsWindow["takenBy"] = 1.78e9 + 3600;
    nlohmann::json badBaselineTime = old;
    badBaselineTime["baselineLeft"] = nullptr;
    nlohmann::json freeNotCharged = old; // no reading can tell that a gift from 仓库 was not sent
    freeNotCharged["what"] = "玫瑰×1";
    freeNotCharged["price"] = 0;
    freeNotCharged["state"] = "notChargedSoFar";
    const Case cases[] = {
        {"a record without the fields this version adds", old, true, true},
        {"a send an earlier version told not charged", toldNotCharged, true, true},
        {"a send out that an earlier version kept unknown", outUnknown, true, true},
        {"a name that is not UTF-8", badName, false, false},
        {"an account that is not UTF-8", badAccount, false, false},
        {"an unreadable entry that is not UTF-8", unreadable, false, false},
        {"a change the baseline may hold that is not coins", badMayHold, false, false},
        {"a lucky box's room that is no text", badBox, false, false},
        {"a lucky box's room that is a number", numberBox, false, false},
        {"a time that is no number", badTime, false, false},
        {"a send the service could take after its window", pastItsWindow, false, false},
        {"a baseline's time that is no number", badBaselineTime, false, false},
        {"a gift from 仓库 said not charged", freeNotCharged, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lumora::LogCapture log;
        lumora::UserDefaults::standardUserDefaults().setObject(nlohmann::json::array({c.kept}), "paidSendsUnsettled");
        ledger.load();
        EXPECT_EQ(ledger.warningOf(kViewer) != nullptr, c.warns);
        EXPECT_EQ(log.contains("unreadable"), !c.loads);
        EXPECT_TRUE(reading(1000).empty()) << "never told \"目前未扣费\"";
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
        EXPECT_TRUE(reading(1000).empty()) << "nor once the service can no longer take it";
        EXPECT_EQ(ledger.warningOf(kViewer) != nullptr, c.warns);
        ledger.clear();
    }
}

// Two cards of one value out at once: a rise by one card's coins settles neither alone.
TEST_F(PaidSendLedgerTest, TwoCardsOfOneValueShareNoCredit)
{
    for (const char* card : {"111122223333", "444455556666"}) {
        PaidSendLedger::Entry entry;
        entry.account = kViewer;
        entry.what = card;
        entry.amount = 2400;
        entry.card = true;
        entry.since = Clock::now();
        ledger.add(entry, 1000, Clock::now());
    }
    const auto news = reading(3400);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0].kind, News::MayBe);
    EXPECT_NE(words(news).find("尾号3333的充值卡（2400星币）、尾号6666的充值卡（2400星币）"), std::string::npos)
        << words(news);
    EXPECT_TRUE(ledger.cardOut("111122223333"));
}

// A reading counts for its account alone: another account's balance says nothing of the send.
TEST_F(PaidSendLedgerTest, AReadingOfAnotherAccountSaysNothing)
{
    const uint64_t id = unsettled(500, "广播", "");
    for (double coins : {0.0, 1000.0, 500.0})
        EXPECT_TRUE(reading(coins, "10002").empty());
    EXPECT_EQ(stateOf(id), State::NotCharged);
    EXPECT_EQ(reading(500).size(), 1u);
}

// Two reads out at once may be served in either order: one that left before the last reading
// counted is passed over, whatever it says.
TEST_F(PaidSendLedgerTest, AReadingOlderThanTheLastSaysNothing)
{
    const uint64_t id = unsettled(500, "广播", "");
    const Clock::TimePoint olderLeft = Clock::now();
    reading(1000);
    later();
    EXPECT_TRUE(ledger.reading(kViewer, 500, olderLeft, Clock::now()).empty());
    EXPECT_EQ(stateOf(id), State::NotCharged);
}

// Across launches: a send out when the run ended is told at the next, taken at once, not charged or
// unknown once the service can no longer take it; one a movement may hold stays unknown however
// often the program looks.
TEST_F(PaidSendLedgerTest, AnUnknownStaysUnknownOverRelaunches)
{
    struct Case {
        const char* what;
        std::vector<double> launches; // the first reading of each launch
        const char* told;             // at the first launch
        bool warnsAtTheEnd;
    };
    const Case cases[] = {
        {"taken while killed", {500}, "之前的发送已成功", false},
        {"never taken", {1000}, "上次发送的结果", false},
        {"taken, and 7 coins spent elsewhere: told once", {493, 493, 493}, "上次发送的结果", true},
        {"never taken, then looked at again", {1000, 1000}, "上次发送的结果", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaves(500, "广播", ""); // the run ends while it is out
        std::string told;
        for (size_t i = 0; i < c.launches.size(); ++i) {
            PaidSendLedger next;
            next.load();
            if (i == 0) {
                EXPECT_TRUE(next.warningOf(kViewer)) << "out when the run ended: its outcome is unknown";
                later();
                const auto early = next.reading(kViewer, c.launches[i], Clock::now(), Clock::now());
                if (c.launches[i] != 500)
                    EXPECT_TRUE(early.empty()) << "the service may still take it: " << words(early);
                else
                    told = paid_send_news::told(early).title;
            }
            lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
            const auto news = next.reading(kViewer, c.launches[i], Clock::now(), Clock::now());
            if (i == 0 && told.empty())
                told = paid_send_news::told(news).title;
            else
                EXPECT_TRUE(news.empty()) << words(news);
        }
        EXPECT_EQ(told, c.told);
        PaidSendLedger last;
        last.load();
        EXPECT_EQ(last.warningOf(kViewer) != nullptr, c.warnsAtTheEnd);
        ledger.clear();
    }
}

// A card out when the run ended is told at the next launch by the first reading: credited when
// the balance rose by its coins, not seen when it did not move, else unknown; its number may be
// ordered again either way.
TEST_F(PaidSendLedgerTest, ACardOutWhenTheRunEndsIsToldAtTheNextLaunch)
{
    const std::map<double, std::string> told = {
        {3400, "尾号3333的充值卡的2400星币已到账，当前星币余额：3400.00"},
        {1000, "暂未查到尾号3333的充值卡的星币到账，当前星币余额：1000.00。如有问题请联系客服QQ：800000000"},
        {993, "无法确认尾号3333的充值卡（2400星币）是否已到账，当前星币余额：993.00。如有问题请联系客服QQ：800000000"},
    };
    for (const auto& [coins, message] : told) {
        SCOPED_TRACE(coins);
        PaidSendLedger::Entry card;
        card.account = kViewer;
        card.what = "111122223333";
        card.amount = 2400;
        card.card = true;
        card.since = Clock::now();
        ledger.add(card, 1000, Clock::now());
        PaidSendLedger next;
        next.load();
        ASSERT_TRUE(next.cardOut("111122223333"));
        lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
        const auto words = paid_send_news::told(next.reading(kViewer, coins, Clock::now(), Clock::now()));
        EXPECT_EQ(words.title, "手机卡充值");
        EXPECT_EQ(words.message, message);
        EXPECT_FALSE(next.cardOut("111122223333"));
        ledger.clear();
    }
}

// The record is bounded in all, per account, in accounts and in a send's name, and passes over
// what can't be a send; everything told at one launch is told in one message.
TEST_F(PaidSendLedgerTest, TheKeptRecordIsBoundedAndToldInOneMessage)
{
    nlohmann::json kept = nlohmann::json::array({"junk", {{"price", 5}}});
    auto outOf = [](const std::string& account) {
        return nlohmann::json{
            {"account", account}, {"what", "广播"}, {"price", 500}, {"baseline", 1000}, {"state", "out"}};
    };
    for (int i = 0; i < 20000; ++i)
        kept.push_back(outOf("2" + std::to_string(i)));
    for (size_t i = 0; i < 2 * PaidSendLedger::kMostPerAccount; ++i)
        kept.push_back(outOf(kViewer));
    std::string longName = "点歌《";
    for (int i = 0; i < 700000; ++i)
        longName += "长";
    kept.back()["what"] = longName;
    kept.push_back({{"account", kViewer}, {"what", "坏"}, {"price", -3}, {"baseline", 1000}});
    kept.push_back({{"account", kViewer}, {"what", "坏"}, {"price", 1e300}, {"baseline", 1000}});
    kept.push_back({{"account", kViewer}, {"what", "坏"}, {"price", 1e-9}, {"baseline", 1000}}); // coins are whole
    lumora::UserDefaults::standardUserDefaults().setObject(kept, "paidSendsUnsettled");
    lumora::LogCapture log;
    ledger.load();
    EXPECT_TRUE(log.contains("\"price\":1e-09")) << "dropped with a log line";
    const std::string name = ledger.warningOf(kViewer)->what;
    EXPECT_LE(name.size(), PaidSendLedger::kMostNameBytes);
    EXPECT_EQ(name.size() % 3, 0u) << "cut where a character starts";
    int accounts = 0;
    for (int i = 0; i < 20000; ++i)
        accounts += ledger.has("2" + std::to_string(i));
    EXPECT_EQ(accounts, int(PaidSendLedger::kMostAccounts) - 1);
    EXPECT_TRUE(ledger.has("219999")) << "the accounts of the newest entries";

    lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
    const auto news = ledger.reading(kViewer, 1000, Clock::now(), Clock::now());
    EXPECT_EQ(news.size(), PaidSendLedger::kMostPerAccount);
    const auto told = paid_send_news::told(news);
    EXPECT_EQ(std::count(told.message.begin(), told.message.end(), '\n') + 1, long(PaidSendLedger::kMostPerAccount));
    EXPECT_EQ(told.message.find("坏"), std::string::npos);
    EXPECT_LE(lumora::UserDefaults::standardUserDefaults().objectForKey("paidSendsUnsettled")->size(),
              PaidSendLedger::kMostAccounts * PaidSendLedger::kMostPerAccount);
}

// While the program runs the record stays bounded as at a load: the oldest entry of an account that
// nothing speaks for makes room, and so does the account whose newest entry is oldest.
TEST_F(PaidSendLedgerTest, TheRecordStaysBoundedWhileSendsLeave)
{
    auto keptOf = [](const std::string& account) {
        const auto kept = lumora::UserDefaults::standardUserDefaults().objectForKey("paidSendsUnsettled");
        return kept ? std::count_if(kept->begin(), kept->end(), [&](const auto& e) { return e["account"] == account; })
                    : 0;
    };
    for (size_t i = 0; i <= PaidSendLedger::kMostPerAccount; ++i)
        setAside(500, "广播" + std::to_string(i));
    EXPECT_EQ(keptOf(kViewer), long(PaidSendLedger::kMostPerAccount));
    for (size_t i = 0; i < PaidSendLedger::kMostAccounts; ++i)
        ledger.setAside(leaves(500, "广播", "", nullptr, "3" + std::to_string(i)));
    EXPECT_EQ(keptOf(kViewer), 0) << "the account whose newest entry is oldest made room";
    EXPECT_EQ(keptOf("30"), 1);
    ledger.clear();

    // A send set aside at a logout is news its account has not heard: a ninth account takes the
    // room of the least recent one whose entries were told instead.
    ledger.setAside(leaves(500, "广播", "", nullptr, "40"));
    unsettled(500, "广播");
    for (size_t i = 1; i < PaidSendLedger::kMostAccounts; ++i)
        ledger.setAside(leaves(500, "广播", "", nullptr, "4" + std::to_string(i)));
    EXPECT_EQ(keptOf("40"), 1) << "its set-aside send stays";
    EXPECT_EQ(keptOf(kViewer), 0) << "the send told not charged made room";
}

// Lines owed are kept as one entry a shape, with their number, however many are owed; the next run
// still gives each of them its line, before a rose set aside whose line may be the same.
TEST_F(PaidSendLedgerTest, OwedLinesAreKeptAsOneEntryAShape)
{
    const uint64_t aside = leaves(1, "玫瑰×1", kRose, &kRoom);
    ledger.setAside(aside);
    const size_t owed = 3 * PaidSendLedger::kMostPerAccount;
    for (size_t i = 0; i < owed; ++i) {
        PaidSendLedger::Entry rose; // from 仓库, all within its line's delay
        rose.account = kViewer;
        rose.echo = i % 2 ? kRose : kBroadcast;
        rose.since = Clock::now();
        ledger.answered(ledger.add(rose, 1000, Clock::now()).id, true);
    }
    const auto kept = lumora::UserDefaults::standardUserDefaults().objectForKey("paidSendsUnsettled");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 3u) << "the rose set aside, and one entry for each shape owed";
    ledger.load();
    std::vector<News> told;
    for (size_t i = 0; i < owed / 2; ++i)
        for (const auto& news = ledger.line(kViewer, &kRoom, kRose); const News& n : news)
            told.push_back(n);
    EXPECT_TRUE(told.empty()) << words(told);
    EXPECT_TRUE(ledger.has(kViewer)) << "the rose set aside is still untold";
}

// The record keeps the owed lines of so many shapes, and of each so many: a line of the next run
// that one it left out may make proves nothing of a send unsettled, kept or leaving then, until
// that line can no longer come. Each row owes its lines, then the rose of the first shape is told
// unknown (or leaves after the kill).
TEST_F(PaidSendLedgerTest, ALineTheRecordLeftOutMayBeProvesNothing)
{
    const struct Case {
        const char* what;
        size_t shapes;     // owed a line each, the rose's the oldest
        size_t rosesOwed;  // of the rose's shape
        bool leavesAfter;  // the rose leaves in the next run, rather than told unknown before the kill
        int launches;      // each after a reading
    } cases[] = {
        {"a shape past the newest kept", PaidSendLedger::kMostPerAccount + 1, 1, false, 1},
        {"the same over two launches", PaidSendLedger::kMostPerAccount + 1, 1, false, 2},
        {"a rose that leaves in the next run", PaidSendLedger::kMostPerAccount + 1, 1, true, 1},
        {"more lines of a shape than are kept", 1, 1025, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owes = [&](const std::string& echo) { // from 仓库, all within its line's delay
            PaidSendLedger::Entry entry;
            entry.account = kViewer;
            entry.echo = echo;
            entry.room = &kRoom;
            entry.since = Clock::now();
            ledger.answered(ledger.add(entry, 1000, Clock::now()).id, true);
        };
        // Quicker while nothing can be written: the reading before the kill writes them all.
        const auto home = lumora::UserDefaults::standardUserDefaults().path().parent_path();
        lumora::simulateFullDiskUnder(home);
        for (size_t i = 0; i < c.rosesOwed; ++i)
            owes(kRose);
        for (size_t i = 1; i < c.shapes; ++i)
            owes("broadcast\n" + std::to_string(i));
        if (!c.leavesAfter) {
            const uint64_t unknown = leaves(10, "玫瑰×1", kRose, &kRoom);
            ledger.lost(unknown);
            ledger.watched(unknown, PaidSendLedger::Told::Unknown);
        }
        lumora::simulateFullDiskUnder({});
        for (int i = 0; i < c.launches; ++i) {
            reading(1000);
            ledger.load();
        }
        // Kept, it is known by a new id in the next run: the send its account is warned of.
        uint64_t rose = 0;
        if (c.leavesAfter) {
            rose = leaves(10, "玫瑰×1", kRose, &kRoom);
        } else {
            ASSERT_TRUE(ledger.warningOf(kViewer));
            rose = ledger.warningOf(kViewer)->id;
        }
        lumora::simulateFullDiskUnder(home);
        for (size_t i = 1; i < c.rosesOwed; ++i)
            ledger.line(kViewer, &kRoom, kRose); // the owed lines kept take theirs
        const auto told = ledger.line(kViewer, &kRoom, kRose);
        EXPECT_EQ(words(told), "直播间显示了您的一次发送，可能是玫瑰×1（10星币），也可能是另一次发送。"
                               "无法确定，再次发送前会先提醒您");
        EXPECT_EQ(stateOf(rose), c.leavesAfter ? State::OutUnknown : State::Unknown) << "it may still be taken";
        lumora::RunLoop::main().advance(PaidSendLedger::kLineShowsWithin);
        ledger.line(kViewer, &kRoom, kRose);
        EXPECT_EQ(stateOf(rose), c.leavesAfter ? State::OutTaken : State::Gone)
            << "once no line left out can come, a line nothing owes is its";
        ledger.clear();
    }
}

// A send told as a line's that another send may have made may still make its own, after a kill
// too: the next run does not know it, so until that line can no longer come, a line proves nothing
// of a send whose answer was lost.
TEST_F(PaidSendLedgerTest, AnOwnLineStillDueAtAKillProvesNothingInTheNextRun)
{
    const uint64_t first = leaves(0, "玫瑰×10", kRose, &kRoom); // from 仓库, told taken by its watch
    ledger.lost(first); // the service may take it a minute more, and show its line 10 s after
    ledger.watched(first, PaidSendLedger::Told::Taken);
    ledger.answered(leaves(0, "玫瑰×10", kRose, &kRoom), true);
    ledger.line(kViewer, &kRoom, kRose); // told as the first's, yet either may have made it
    lumora::RunLoop::main().advance(PaidSendLedger::kLineShowsWithin); // the second's line is past
    PaidSendLedger next; // killed: the next run
    next.load();
    PaidSendLedger::Entry rose;
    rose.account = kViewer;
    rose.what = "玫瑰×10";
    rose.amount = -300;
    rose.echo = kRose;
    rose.room = &kRoom;
    rose.since = Clock::now();
    const uint64_t paid = next.add(rose, 1000, Clock::now()).id;
    next.lost(paid);
    const auto told = next.line(kViewer, &kRoom, kRose);
    ASSERT_EQ(told.size(), 1u) << "the first's own line may be this one";
    EXPECT_EQ(told[0].kind, News::MayBeLine) << words(told);
    EXPECT_EQ(next.find(paid)->state, State::OutUnknown);
}

// A damaged bound of the lines the record left out is read as the longest there can be, and said.
TEST_F(PaidSendLedgerTest, ADamagedBoundOfLinesLeftOutProvesLessNeverMore)
{
    const uint64_t broadcast = leaves(500, "广播", kBroadcast, &kRoom);
    ledger.lost(broadcast);
    ledger.watched(broadcast, PaidSendLedger::Told::Unknown);
    lumora::UserDefaults::standardUserDefaults().setObject("soon", "paidSendLinesUnkeptUntil");
    lumora::LogCapture log;
    ledger.load();
    EXPECT_TRUE(log.contains("unreadable"));
    const auto told = ledger.line(kViewer, &kRoom, kBroadcast);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, News::MayBeLine) << words(told);
    EXPECT_TRUE(ledger.warningOf(kViewer));
}

// Whatever a send carries, its record stays small: its echo and account are cut as its name is.
TEST_F(PaidSendLedgerTest, AKeptEntrysEchoAndAccountAreBounded)
{
    const std::string huge(2 << 20, 'x');
    for (size_t i = 0; i < PaidSendLedger::kMostPerAccount; ++i)
        leaves(500, "广播", ("broadcast\n" + huge).c_str(), &kRoom, kViewer + huge);
    const auto kept = lumora::UserDefaults::standardUserDefaults().objectForKey("paidSendsUnsettled");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), PaidSendLedger::kMostPerAccount);
    EXPECT_LT(kept->dump().size(), PaidSendLedger::kMostPerAccount * 4 * PaidSendLedger::kMostNameBytes);
}

// An account that still has an entry out keeps the balance it is measured against, however many
// other accounts' entries come after it.
TEST_F(PaidSendLedgerTest, AnAccountWithAnEntryOutKeepsItsBalance)
{
    const uint64_t id = leaves(500, "广播", "");
    for (size_t i = 0; i < PaidSendLedger::kMostAccounts; ++i)
        leaves(500, "广播", "", nullptr, "3" + std::to_string(i));
    ASSERT_TRUE(ledger.find(id));
    reading(500);
    EXPECT_EQ(stateOf(id), State::OutTaken) << "its fall is matched against the balance it left on";
}

// A credit counts from when its request left: a reading answered after that may hold it already,
// and it is never counted twice. Where one explanation of a movement needs no take, no send is told
// taken or named.
TEST_F(PaidSendLedgerTest, ACreditCountsFromWhenItsRequestLeft)
{
    const uint64_t seat = setAside(400, "2号座位");
    later();
    const auto prize = ledger.creditLeaves(kViewer);
    later();
    EXPECT_TRUE(reading(1400).empty()) << "served after the prize was credited, answered before its answer";
    ledger.credited(prize, 400);
    const auto news = reading(1400);
    EXPECT_TRUE(words(news).empty()) << words(news);
    EXPECT_EQ(stateOf(seat), State::UntoldUnknown) << "not told taken: the prize alone explains it";
    EXPECT_TRUE(reading(1400).empty()) << "the prize is counted once";
}

// A credit whose answer is not in may have come with any amount: no reading then proves a send
// was not taken, until its answer or until the service can no longer make it.
TEST_F(PaidSendLedgerTest, WhileACreditIsOutNoReadingProvesASendWasNotTaken)
{
    const uint64_t song = unsettled(300, "点歌《晚风》", "");
    const auto box = ledger.creditLeaves(kViewer);
    EXPECT_TRUE(reading(1000).empty());
    EXPECT_EQ(stateOf(song), State::Unknown) << "its take and a prize of its price read the same";
    ledger.credited(box, 300);
    EXPECT_TRUE(reading(1300).empty()) << "the prize is a known change";
    ledger.clear();

    // Its answer is lost; the credit is out as long as its request may still credit.
    const auto card = std::chrono::duration_cast<Clock::Duration>(std::chrono::minutes(7));
    struct Case {
        const char* what;
        Clock::Duration mayCreditFor;
        Clock::Duration then; // before the rose leaves
        bool killed;          // the run ends with no send unsettled, `beforeKill` after the credit left
        bool stillOut;
        Clock::Duration beforeKill{};
    };
    const Case cases[] = {
        {"it may still come", PaidSendLedger::kServiceMayTakeFor, {}, false, true},
        {"the service can no longer credit it", PaidSendLedger::kServiceMayTakeFor,
         PaidSendLedger::kServiceMayTakeFor, false, false},
        {"a card's, whose polls run longer than a send may be taken", card, PaidSendLedger::kServiceMayTakeFor, false,
         true},
        {"a card's, once its polls ended", card, card, false, false},
        {"kept across a kill with no send unsettled", PaidSendLedger::kServiceMayTakeFor, {}, true, true},
        {"kept across a kill, out for its bound from when it left", card, PaidSendLedger::kServiceMayTakeFor, true,
         true},
        {"kept across a kill after its bound passed with no reading of its account since: the first reading of "
         "the launch holds it",
         PaidSendLedger::kServiceMayTakeFor, {}, true, false, PaidSendLedger::kServiceMayTakeFor},
        {"a card's, its bound passing partly in the run, the rest in the next", card, card - std::chrono::minutes(1),
         true, false, std::chrono::minutes(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ledger.creditLeaves(kViewer, c.mayCreditFor);
        if (c.beforeKill > Clock::Duration{}) {
            lumora::RunLoop::main().advance(c.beforeKill);
            leaves(500, "广播", "", nullptr, "10002"); // the record is written again
        }
        if (c.killed)
            ledger.load();
        lumora::RunLoop::main().advance(c.then);
        reading(1000);
        const uint64_t rose = leaves(300);
        EXPECT_TRUE(reading(1000).empty());
        EXPECT_EQ(stateOf(rose), c.stillOut ? State::OutUnknown : State::Out);
        ledger.clear();
    }
}

// A credit kept across a kill whose bound passed while the program was not running may be in the
// first reading of the launch, as in any that left before its bound: a send's take beside it
// reads as nothing. A reading that holds it ends it in the record too.
TEST_F(PaidSendLedgerTest, ACreditKeptAcrossAKillIsOutUntilAReadingAfterItsBound)
{
    const uint64_t seat = setAside(500, "2号座位");
    ledger.creditLeaves(kViewer);
    later();
    ledger.load();
    lumora::RunLoop::main().advance(std::chrono::minutes(10)); // not running
    ledger.load();
    EXPECT_EQ(words(reading(1000)), "2号座位（500星币）：此前未能确认，发送结果未知，再次发送前会先提醒您")
        << "a prize of its price may be in it";
    EXPECT_EQ(stateOf(seat), State::Gone) << "numbered afresh at the load";
    ledger.clear();

    // With no send of its account's: only the record shows it.
    auto creditsKept = [] {
        return lumora::UserDefaults::standardUserDefaults().objectForKey("paidSendCreditsOut").has_value();
    };
    ledger.creditLeaves(kViewer);
    EXPECT_TRUE(creditsKept());
    lumora::RunLoop::main().advance(PaidSendLedger::kServiceMayTakeFor);
    reading(1000);
    EXPECT_FALSE(creditsKept()) << "held by a reading: it does not come back at the next launch";
}

// An earlier version kept each credit out as the seconds it may credit for: out from the launch.
TEST_F(PaidSendLedgerTest, AnEarlierVersionsCreditsOutLoadFromTheLaunch)
{
    lumora::UserDefaults::standardUserDefaults().setObject(nlohmann::json{{kViewer, {420}}}, "paidSendCreditsOut");
    lumora::RunLoop::main().advance(std::chrono::minutes(10));
    ledger.load();
    lumora::RunLoop::main().advance(std::chrono::minutes(6));
    const uint64_t rose = leaves(300);
    reading(1000);
    EXPECT_EQ(stateOf(rose), State::OutUnknown);
}

// What the launch read in an earlier version's form is out from that launch, not again from the
// next: a launch past its bound, with nothing written between, finds it ended.
TEST_F(PaidSendLedgerTest, AnEarlierVersionsCreditIsOutFromTheFirstLaunchOnly)
{
    const nlohmann::json entry = {{"account", kViewer}, {"what", "广播"}, {"price", 500}, {"baseline", 1000},
                                  {"creditsOut", 1}};
    const struct {
        const char* what;
        const char* key;
        nlohmann::json kept;
        Clock::Duration bound;
    } forms[] = {
        {"the seconds it may credit for", "paidSendCreditsOut", {{kViewer, {420}}}, seconds(420)},
        {"counted in an entry", "paidSendsUnsettled", nlohmann::json::array({entry}), PaidSendLedger::kServiceMayTakeFor},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.what);
        lumora::UserDefaults::standardUserDefaults().setObject(form.kept, form.key);
        ledger.load();
        lumora::RunLoop::main().advance(form.bound);
        ledger.load();
        reading(1000); // may hold the credit: it left after its bound
        const uint64_t rose = leaves(300);
        reading(1000);
        EXPECT_EQ(stateOf(rose), State::Out) << "no credit out beside it";
        ledger.clear();
    }
}

// Every bound runs from when the request left, across launches, however long the program was not
// running: a send kept untold is told once the service can no longer take it, and a line kept owed
// ends with its bound and takes no later send's line.
TEST_F(PaidSendLedgerTest, AKeptEntrysBoundsRunFromWhenItLeft)
{
    struct Case {
        const char* what;
        Clock::Duration notRunning; // between the kill and the launch
        bool owedLine;              // a rose from 仓库, else a broadcast set aside
        const char* told;           // by the first reading of the launch
        bool lineTellsTheRose;      // a rose's line in another room at the launch
    };
    const auto past = PaidSendLedger::kServiceMayTakeFor + PaidSendLedger::kLineShowsWithin;
    const Case cases[] = {
        {"untold, the service can still take it", seconds(10), false, "", true},
        {"untold, past its window", past, false, "广播（500星币）：此前未能确认，目前未扣费", true},
        {"a line owed within its delay", seconds(5), true, "", false},
        {"a line owed past its delay", past, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owedLine)
            ledger.answered(leaves(0, "玫瑰×1", kRose, &kRoom), true); // a rose from 仓库, owing its line
        else
            setAside(500);
        later();
        ledger.load(); // killed
        lumora::RunLoop::main().advance(c.notRunning);
        ledger.load();
        EXPECT_EQ(words(reading(1000)), c.told);
        const uint64_t rose = leaves(1, "玫瑰×1", kRose, &kOtherRoom);
        ledger.line(kViewer, &kOtherRoom, kRose);
        EXPECT_EQ(stateOf(rose), c.lineTellsTheRose ? State::OutTaken : State::Out);
        ledger.clear();
    }
}

// The load keeps what the run would: an entry still unsettled never gives way to lines owed,
// however many.
TEST_F(PaidSendLedgerTest, AnUnsettledEntryOutlastsOwedLinesAtALoad)
{
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told unknown" : "set aside");
        const uint64_t first = told ? leaves(500, "广播", "") : setAside(500);
        if (told)
            ledger.watched(first, PaidSendLedger::Told::Unknown);
        for (size_t i = 0; i < PaidSendLedger::kMostPerAccount; ++i)
            ledger.answered(leaves(0, "玫瑰×1", kRose, &kRoom), true); // a rose from 仓库, owing its line
        ledger.load();
        EXPECT_TRUE(told ? ledger.warningOf(kViewer) != nullptr : ledger.has(kViewer));
        ledger.clear();
    }
}

// An entry whose record can't be written is held all the same, and the caller hears so.
TEST_F(PaidSendLedgerTest, AnUnwritableRecordIsSaid)
{
    lumora::simulateFullDiskUnder(lumora::UserDefaults::standardUserDefaults().path().parent_path());
    PaidSendLedger::Entry entry;
    entry.account = kViewer;
    entry.amount = -500;
    entry.since = Clock::now();
    const auto added = ledger.add(entry, 1000, Clock::now());
    EXPECT_FALSE(added.kept);
    EXPECT_TRUE(ledger.find(added.id));
}

// The walk of the states' table: each state, reached as a user would reach it, then each piece of
// evidence or step the user may take, and the state it leads to, what is told, and whether the
// account's next send warns and its balance is read now and then as kStates says.
TEST_F(PaidSendLedgerTest, EveryStateMovesAsItsTableSays)
{
    enum Event {
        AnswerTaken,   // and the account is told at once what it is owed
        AnswerRefused, // as above
        Fall,          // a reading: the balance as known less its price
        Quiet,         // a reading: the balance as known
        QuietPastBounds, // the same once kNotChargedFor passed
        Unexplained,   // a reading: 7 coins less, which nothing explains
        Logout,
        Kill,          // the run ends and the next loads the record
        Line,          // its line in its room
        WatchEnds,     // its watch ends as PaidSendWatch decides, its last read in
        SendAnyway,    // 仍然发送 at the account's next send
        RoomLeft,
        kEvents
    };
    using S = State;
    struct Cell {
        State after;
        std::optional<News::Kind> told = std::nullopt;
    };
    struct Row {
        State start;
        std::function<uint64_t()> reach;
        double balance; // what a reading shows when nothing moved since
        Cell cells[kEvents];
    };
    const auto T = News::Taken, N = News::NotCharged, U = News::Unknown, L = News::MayBeLate;
    auto out = [this] { return leaves(500, "广播", kBroadcast, &kRoom); };
    auto aside = [this, out] {
        const uint64_t id = out();
        ledger.setAside(id);
        return id;
    };
    auto watched = [this, out](PaidSendLedger::Told told) {
        const uint64_t id = out();
        ledger.watched(id, told);
        return id;
    };
    const Row rows[] = {
        {S::Out, out, 1000,
         {{S::OwesLine}, {S::Gone}, {S::OutFellFor}, {S::Out}, {S::Out}, {S::OutUnknown}, {S::Untold}, {S::Untold},
          {S::OutTaken}, {S::NotCharged}, {S::Out}, {S::Out}}},
        {S::OutTaken,
         [&] {
             const uint64_t id = out();
             ledger.line(kViewer, &kRoom, kBroadcast);
             return id;
         },
         500,
         {{S::Gone}, {S::Gone}, {S::OutTaken}, {S::OutTaken}, {S::OutTaken}, {S::OutTaken}, {S::UntoldTaken},
          {S::UntoldTaken}, {S::OutTaken}, {S::Gone}, {S::OutTaken}, {S::OutTaken}}},
        {S::OutFellFor,
         [&] {
             const uint64_t id = out();
             reading(500);
             return id;
         },
         500,
         {{S::OwesLine}, {S::Gone}, {S::OutFellFor}, {S::OutFellFor}, {S::OutFellFor}, {S::OutFellFor},
          {S::UntoldTaken}, {S::UntoldTaken}, {S::OutTaken}, {S::UnknownFellFor}, {S::OutFellFor}, {S::OutTaken}}},
        {S::OutUnknown,
         [&] {
             const uint64_t id = out();
             reading(993);
             return id;
         },
         993,
         {{S::OwesLine}, {S::Gone}, {S::OutFellFor}, {S::OutUnknown}, {S::OutUnknown}, {S::OutUnknown},
          {S::UntoldUnknown}, {S::UntoldUnknown}, {S::OutTaken}, {S::Unknown}, {S::OutUnknown}, {S::OutUnknown}}},
        {S::Untold, aside, 1000,
         {{S::OwesLine, T}, {S::Gone, N}, {S::OwesLine, T}, {S::Untold}, {S::NotCharged, N}, {S::UntoldUnknown}, {S::Untold},
          {S::Untold}, {S::Gone, T}, {S::Untold}, {S::Untold}, {S::Untold}}},
        {S::UntoldTaken,
         [&] {
             const uint64_t id = aside();
             ledger.answered(id, true);
             return id;
         },
         500,
         {{S::OwesLine, T}, {S::Gone, N}, {S::OwesLine, T}, {S::OwesLine, T}, {S::Gone, T}, {S::OwesLine, T}, {S::UntoldTaken},
          {S::UntoldTaken}, {S::UntoldTaken}, {S::UntoldTaken}, {S::UntoldTaken}, {S::UntoldTaken}}},
        {S::UntoldUnknown,
         [&] {
             const uint64_t id = aside();
             reading(993);
             return id;
         },
         993,
         {{S::OwesLine, T}, {S::Gone, N}, {S::OwesLine, T}, {S::UntoldUnknown}, {S::Unknown, U}, {S::UntoldUnknown},
          {S::UntoldUnknown}, {S::UntoldUnknown}, {S::Gone, T}, {S::UntoldUnknown}, {S::UntoldUnknown},
          {S::UntoldUnknown}}},
        {S::UntoldRefused,
         [&] {
             const uint64_t id = aside();
             ledger.answered(id, false);
             return id;
         },
         1000,
         {{S::OwesLine, T}, {S::Gone, N}, {S::Gone, N}, {S::Gone, N}, {S::Gone, N}, {S::Gone, N}, {S::UntoldRefused},
          {S::UntoldRefused}, {S::UntoldRefused}, {S::UntoldRefused}, {S::UntoldRefused}, {S::UntoldRefused}}},
        {S::NotCharged, [&] { return watched(PaidSendLedger::Told::NotCharged); }, 1000,
         {{S::OwesLine, T}, {S::Gone}, {S::UnknownFellFor, L}, {S::NotCharged}, {S::Gone}, {S::Unknown},
          {S::NotCharged}, {S::NotCharged}, {S::Gone, T}, {S::NotCharged}, {S::NotCharged}, {S::NotCharged}}},
        {S::Unknown, [&] { return watched(PaidSendLedger::Told::Unknown); }, 1000,
         {{S::OwesLine, T}, {S::Gone, N}, {S::UnknownFellFor, L}, {S::Unknown}, {S::Unknown}, {S::Unknown},
          {S::Unknown}, {S::Unknown}, {S::Gone, T}, {S::Unknown}, {S::Waived}, {S::Unknown}}},
        {S::Waived,
         [&] {
             const uint64_t id = watched(PaidSendLedger::Told::Unknown);
             ledger.warned(kViewer);
             return id;
         },
         1000,
         {{S::OwesLine, T}, {S::Gone, N}, {S::UnknownFellFor, L}, {S::Waived}, {S::Gone}, {S::Waived}, {S::Waived},
          {S::Waived}, {S::Gone, T}, {S::Waived}, {S::Waived}, {S::Waived}}},
        {S::UnknownFellFor,
         [&] {
             const uint64_t id = watched(PaidSendLedger::Told::NotCharged);
             reading(500);
             return id;
         },
         500,
         {{S::OwesLine, T}, {S::Gone, N}, {S::UnknownFellFor}, {S::UnknownFellFor}, {S::UnknownFellFor},
          {S::UnknownFellFor}, {S::UnknownFellFor}, {S::UnknownFellFor}, {S::Gone, T}, {S::UnknownFellFor},
          {S::WaivedFellFor}, {S::UnknownFellFor}}},
        {S::WaivedFellFor,
         [&] {
             const uint64_t id = watched(PaidSendLedger::Told::NotCharged);
             reading(500);
             ledger.warned(kViewer);
             return id;
         },
         500,
         {{S::OwesLine, T}, {S::Gone, N}, {S::WaivedFellFor}, {S::WaivedFellFor}, {S::Gone}, {S::WaivedFellFor},
          {S::WaivedFellFor}, {S::WaivedFellFor}, {S::Gone, T}, {S::WaivedFellFor}, {S::WaivedFellFor},
          {S::WaivedFellFor}}},
        {S::OwesLine,
         [&] {
             const uint64_t id = out();
             ledger.answered(id, true);
             return id;
         },
         500,
         {{S::OwesLine}, {S::Gone}, {S::OwesLine}, {S::OwesLine}, {S::Gone}, {S::OwesLine}, {S::OwesLine},
          {S::OwesLine}, {S::Gone}, {S::OwesLine}, {S::OwesLine}, {S::OwesLine}}},
    };
    std::set<State> walked;
    for (const Row& row : rows) {
        for (int event = 0; event < kEvents; ++event) {
            SCOPED_TRACE(testing::Message() << "from " << int(row.start) << ", event " << event);
            const uint64_t id = row.reach();
            ASSERT_EQ(stateOf(id), row.start);
            walked.insert(row.start);
            PaidSendLedger next; // the next run's, for a kill
            PaidSendLedger* after = &ledger;
            std::vector<News> news;
            switch (Event(event)) {
            case AnswerTaken:
            case AnswerRefused:
                ledger.answered(id, event == AnswerTaken);
                news = ledger.owedTo(kViewer);
                break;
            case Fall:
                news = reading(row.balance - 500);
                break;
            case Quiet:
                news = reading(row.balance);
                break;
            case QuietPastBounds:
                lumora::RunLoop::main().advance(PaidSendLedger::kNotChargedFor);
                news = reading(row.balance);
                break;
            case Unexplained:
                news = reading(row.balance - 7);
                break;
            case Logout:
                ledger.setAside(id);
                break;
            case Kill:
                next.load();
                after = &next;
                break;
            case Line:
                news = ledger.line(kViewer, &kRoom, kBroadcast);
                break;
            case WatchEnds: {
                PaidSendWatch watch(Clock::now(), Clock::now());
                watch.reading(row.balance, Clock::now());
                switch (watch.verdict(stateOf(id), true)) {
                case PaidSendWatch::Verdict::Taken:
                    ledger.watched(id, PaidSendLedger::Told::Taken);
                    break;
                case PaidSendWatch::Verdict::NotTaken:
                    ledger.watched(id, PaidSendLedger::Told::NotCharged);
                    break;
                default:
                    ledger.watched(id, PaidSendLedger::Told::Unknown);
                }
                break;
            }
            case SendAnyway:
                ledger.warned(kViewer);
                break;
            case RoomLeft:
                ledger.roomLeft(&kRoom);
                break;
            case kEvents:
                break;
            }
            const Cell& cell = row.cells[event];
            // A reload numbers its entries afresh: the one entry is the first.
            const PaidSendLedger::Entry* entry = after->find(after == &next ? 1 : id);
            EXPECT_EQ(entry ? entry->state : State::Gone, cell.after);
            // What the user hears: news of an entry still out is its watch's to tell.
            std::optional<News::Kind> told;
            for (const News& n : news)
                if (!PaidSendLedger::info(n.entries.front().state).out)
                    told = n.kind;
            EXPECT_EQ(told, cell.told);
            const auto& info = PaidSendLedger::info(cell.after);
            EXPECT_EQ(after->warningOf(kViewer) != nullptr, info.warns);
            EXPECT_EQ(after->has(kViewer), info.looked);
            ledger.clear();
        }
    }
    EXPECT_EQ(walked.size() + 1, std::size(PaidSendLedger::kStates)) << "every state but Gone is walked";
}

} // namespace
