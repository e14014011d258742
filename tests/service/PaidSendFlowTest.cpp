// What PaidSendFlow decides where the screens hardly reach (the property test plays the rest):
// a question still showing after its send ended answers for that send alone.
#include "service/PaidSendFlow.h"

#include "platform/foundation/RunLoop.h"
#include "service/ServiceReply.h"
#include "platform/net/ErrorTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using lumora::Clock;
using Kind = PaidSendFlow::Update::Kind;

// Records what the flow asks of it; every reading is current, and news is told when a test says.
class RecordingHost : public PaidSendFlow::Host {
public:
    void started() override {}
    void ended() override {}
    void readToLeave(uint64_t send) override
    {
        if (answerRead)
            answerRead(send, false);
    }
    void readStorageToLeave(uint64_t send) override
    {
        if (answerRead)
            answerRead(send, true);
    }
    void readAfterChange() override {}
    void readForWatch() override { ++watchReads; }
    void readStorageForWatch() override { ++watchStorageReads; }
    void startTimer(uint64_t send, PaidSendFlow::Timer timer, Clock::TimePoint at) override
    {
        timers.insert({at, {send, timer}});
    }
    void hearReadings() override {}
    void post(uint64_t send, uint64_t entry) override { posted.push_back({send, entry}); }
    void ask(uint64_t send, const PaidSendFlow::Question& question) override
    {
        asked.push_back(send);
        questions.push_back(question.message);
    }
    void answeredAway(uint64_t entry, bool taken) override { away.push_back({entry, taken}); }
    uint64_t newsTold() const override { return news; }
    bool balanceIsCurrent() const override { return true; }
    double balanceShown() const override { return 1000; }
    const void* listeningRoom() const override { return room; }

    struct Posted {
        uint64_t send;
        uint64_t entry;
    };
    std::vector<Posted> posted;
    std::vector<uint64_t> asked;
    std::vector<std::pair<uint64_t, bool>> away; // answers no screen waited for: entry, taken
    std::vector<std::string> questions;
    // Answers the reading a send leaves on from inside the call (`storage`: of 仓库); none: the test does.
    std::function<void(uint64_t send, bool storage)> answerRead;
    std::multimap<Clock::TimePoint, std::pair<uint64_t, PaidSendFlow::Timer>> timers;
    int watchReads = 0;
    int watchStorageReads = 0;
    uint64_t news = 0;
    const void* room = nullptr;
};

// A broadcast of A's that left on 1000 coins, whose watch told the user `heard`.
void watchedBroadcast(PaidSendLedger& ledger, PaidSendLedger::Told heard)
{
    PaidSendLedger::Entry broadcast;
    broadcast.account = "A";
    broadcast.what = "广播";
    broadcast.amount = -500;
    broadcast.since = Clock::now();
    ledger.watched(ledger.add(broadcast, 1000, Clock::now()).id, heard);
}

// A's send asks first (his last one's outcome is unknown); A logs out and B logs in with the
// question still showing, and B's send leaves. Whatever the user then answers to A's question,
// B's send stays out with its entry, and nothing leaves for A.
TEST(PaidSendFlowTest, AQuestionAnsweredAfterItsSendEndedLeavesTheNextSendBe)
{
    for (const bool anyway : {false, true}) {
        SCOPED_TRACE(anyway ? "仍然发送" : "取消");
        PaidSendLedger ledger;
        ledger.clear();
        watchedBroadcast(ledger, PaidSendLedger::Told::Unknown);
        RecordingHost host;
        PaidSendFlow flow(ledger, host);
        std::vector<Kind> toldA, toldB;

        const auto first = flow.send({"广播", 500, ""}, [&](const auto& u) { toldA.push_back(u.kind); }, "A");
        ASSERT_EQ(host.asked, std::vector<uint64_t>{*first});
        flow.accountChanged("B");
        const auto second = flow.send({"点歌《晚风》", 300, ""}, [&](const auto& u) { toldB.push_back(u.kind); }, "B");
        flow.balanceRead(*second);
        ASSERT_EQ(host.posted.size(), 1u);

        flow.questionAnswered(*first, anyway);
        EXPECT_TRUE(flow.busy());
        EXPECT_TRUE(toldB.empty());
        EXPECT_EQ(host.posted.size(), 1u) << "nothing left for A";
        const PaidSendLedger::Entry* entry = ledger.find(host.posted[0].entry);
        ASSERT_TRUE(entry) << "B's send, out, keeps its entry";
        EXPECT_TRUE(PaidSendLedger::info(entry->state).out);
        EXPECT_EQ(toldA, std::vector<Kind>{Kind::Withdrawn});
        ledger.clear();
    }
}

// A send leaves on a reading that made an earlier send unknown in silence (a credit whose answer is
// not in may hide that send's take): that is news, and the send asks first, once.
TEST(PaidSendFlowTest, AnEarlierSendTheLeavingReadingMadeUnknownIsAskedOfFirst)
{
    PaidSendLedger ledger;
    ledger.clear();
    watchedBroadcast(ledger, PaidSendLedger::Told::NotCharged);
    ledger.creditLeaves("A");
    RecordingHost host;
    PaidSendFlow flow(ledger, host);

    const auto send = flow.send({"点歌《晚风》", 300, ""}, {}, "A");
    EXPECT_TRUE(host.asked.empty()) << "nothing warned when the user asked";
    lumora::RunLoop::main().advance(std::chrono::seconds(1));
    ledger.reading("A", 1000, Clock::now(), Clock::now());
    flow.balanceRead(*send);
    EXPECT_EQ(host.asked, std::vector<uint64_t>{*send});
    EXPECT_TRUE(host.posted.empty());

    flow.questionAnswered(*send, true);
    flow.balanceRead(*send);
    EXPECT_EQ(host.asked.size(), 1u) << "asked once";
    EXPECT_EQ(host.posted.size(), 1u);
    ledger.clear();
}

// News of an earlier send told after the user chose to send (the login's reading answers while the
// question about another send is up, or before the leaving read answers) holds the send back: the
// question gives way to the news at once (it named none of it), and the send says it did not go.
TEST(PaidSendFlowTest, NewsToldAfterTheUserChoseToSendHoldsItBack)
{
    for (const bool whileAsked : {true, false}) {
        SCOPED_TRACE(whileAsked ? "while the question is up" : "before the leaving read answers");
        PaidSendLedger ledger;
        ledger.clear();
        watchedBroadcast(ledger, PaidSendLedger::Told::Unknown);
        RecordingHost host;
        PaidSendFlow flow(ledger, host);
        std::vector<PaidSendFlow::Update> told;

        const auto send = flow.send({"飞屏", 200, ""}, [&](const auto& u) { told.push_back(u); }, "A");
        ASSERT_EQ(host.asked.size(), 1u);
        if (whileAsked) {
            ++host.news;
            flow.looked(std::nullopt); // the evidence tells the news, then looks
            EXPECT_FALSE(flow.busy()) << "the question gave way";
        }
        flow.questionAnswered(*send, true);
        if (!whileAsked) {
            ++host.news;
            flow.balanceRead(*send);
        }
        EXPECT_TRUE(host.posted.empty());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, Kind::Withdrawn);
        EXPECT_EQ(told[0].message, "飞屏（200星币）：之前发送的结果有了新消息，未发送，如仍需要请再次发送");
        EXPECT_EQ(ledger.warnings("A").size(), whileAsked ? 1u : 0u) << "仍然发送 heard only for a send that went on";
        ledger.clear();
    }
}

// A send whose screen closed before its answer came: the screen hears no more of it, and its
// answer, taken or refused, is news for its account, told wherever the user is (its entry set
// aside, as when the account leaves). While the screen shows, the answer is the screen's.
TEST(PaidSendFlowTest, AnAnswerThatComesOnceItsScreenClosedIsNewsForItsAccount)
{
    struct Case {
        const char* what;
        bool shown;
        bool taken;
        std::vector<Kind> told;
        size_t away;
        std::vector<PaidSendLedger::News::Kind> news;
    };
    const Case cases[] = {
        {"taken, the screen closed", false, true, {Kind::Withdrawn}, 1, {PaidSendLedger::News::Taken}},
        {"refused, the screen closed", false, false, {Kind::Withdrawn}, 1, {PaidSendLedger::News::NotCharged}},
        {"taken, the screen shown", true, true, {Kind::Answered}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PaidSendLedger ledger;
        ledger.clear();
        RecordingHost host;
        PaidSendFlow flow(ledger, host);
        std::vector<Kind> told;
        bool shown = true;

        const auto send = flow.send({"广播", 500, "", std::nullopt, [&] { return shown; }},
                                    [&](const auto& u) { told.push_back(u.kind); }, "A");
        flow.balanceRead(*send);
        ASSERT_EQ(host.posted.size(), 1u);
        shown = c.shown;
        const uint64_t entry = host.posted[0].entry;
        if (c.taken)
            flow.answered(*send, entry, std::string(R"({"status":1})"), std::nullopt);
        else
            flow.answered(*send, entry, std::nullopt, lumora::Error{kServiceErrorDomain, 2, {{"description", "余额不足"}}});
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(flow.busy());
        ASSERT_EQ(host.away.size(), c.away);
        std::vector<PaidSendLedger::News::Kind> news;
        if (c.away) {
            EXPECT_EQ(host.away[0], std::make_pair(entry, c.taken));
            ledger.answered(entry, c.taken); // as the evidence hears it
            for (const auto& n : ledger.owedTo("A"))
                news.push_back(n.kind);
        }
        EXPECT_EQ(news, c.news);
        ledger.clear();
    }
}

// A gift from 仓库 whose answer was lost moves no coins: its watch reads 仓库, never the balance, and
// an unchanged balance proves nothing of it. Its line tells it sent, and so does 仓库 holding one
// fewer once the room that would show its line was left; with neither it is unknown, in words that
// send the user to 仓库's count, and a second one asks first rather than spend two for the one meant.
TEST(PaidSendFlowTest, AGiftFromStorageIsToldByItsLineOrStorageNeverByTheBalance)
{
    const char room = 0;
    const std::string rose = "gift\n101\n1";
    const lumora::Error lost{
        lumora::kURLErrorDomain,
        lumora::URLErrorNetworkConnectionLost,
        {{"description", lumora::networkErrorText(lumora::kURLErrorDomain, lumora::URLErrorNetworkConnectionLost)}}};
    const std::string failed = "玫瑰×1（仓库）：" + lumora::failureWithoutAdvice(lost.description()) + "，";
    enum class Told { Line, Storage, Nothing };
    for (const Told evidence : {Told::Line, Told::Storage, Told::Nothing}) {
        SCOPED_TRACE(evidence == Told::Line ? "its line shows" : evidence == Told::Storage ? "仓库 holds one fewer" : "neither");
        PaidSendLedger ledger;
        ledger.clear();
        RecordingHost host;
        host.room = &room;
        PaidSendFlow flow(ledger, host);
        std::vector<PaidSendFlow::Update> told;
        auto listener = [&](const PaidSendFlow::Update& u) { told.push_back(u); };
        auto storageRead = [&](int roses) {
            ledger.storageReading("A", {{101, roses}}, Clock::now(), Clock::now());
            flow.looked(paid_send_evidence::Reading{0, Clock::now(), true});
        };
        storageRead(5); // the panel shows 仓库
        const PaidSendFlow::Request request{"玫瑰×1", 0, rose, std::nullopt, {}, PaidSendLedger::Entry::Stock{.item = 101, .count = 1}};

        const auto send = flow.send(request, listener, "A");
        storageRead(5);
        flow.storageRead(*send);
        ASSERT_EQ(host.posted.size(), 1u);
        flow.answered(*send, host.posted[0].entry, std::nullopt, lost);
        // The watch's timers, each read answered as it is asked: the balance never moves.
        while (flow.busy() && !host.timers.empty()) {
            const auto [at, timer] = *host.timers.begin();
            host.timers.erase(host.timers.begin());
            lumora::RunLoop::main().advance(at - Clock::now());
            const int storageReads = host.watchStorageReads;
            flow.timerDue(timer.first, timer.second);
            if (host.watchReads) {
                ledger.reading("A", 1000, Clock::now(), Clock::now());
                flow.looked(paid_send_evidence::Reading{1000, Clock::now()});
            }
            if (host.watchStorageReads == storageReads)
                continue;
            storageRead(evidence == Told::Storage ? 4 : 5);
            if (evidence == Told::Storage && ledger.find(host.posted[0].entry)) {
                ASSERT_TRUE(flow.busy()) << "the room would show its line";
                EXPECT_EQ(told.back().kind, Kind::Confirming);
                ledger.roomLeft(&room);
                flow.looked(std::nullopt);
            } else if (evidence == Told::Line) {
                ledger.line("A", &room, rose);
                flow.looked(std::nullopt);
            }
        }
        EXPECT_EQ(host.watchReads, 0) << "the balance says nothing of it";
        ASSERT_FALSE(flow.busy()) << "its watch ended";
        EXPECT_EQ(told.back().kind, evidence != Told::Nothing ? Kind::Taken : Kind::Unknown);
        EXPECT_EQ(told.back().message,
                  failed + (evidence != Told::Nothing ? "但已发送成功" : "发送结果未知，请稍后在仓库查看数量"));

        flow.send(request, listener, "A");
        ASSERT_EQ(host.questions.size(), evidence != Told::Nothing ? 0u : 1u);
        if (evidence == Told::Nothing)
            EXPECT_EQ(host.questions[0], "上次的玫瑰×1（仓库）可能已经送出，再次发送可能重复送出。确定要再次发送吗？");
        flow.reset();
        ledger.clear();
    }
}

// A gift from 仓库 leaves on 仓库 read for it, as a priced send on the balance: another device's use
// of the item after the panel read it is in that reading, and not taken for the gift's own take
// once its answer was lost outside a room. News that reading tells holds the gift back; a read
// that fails sends nothing.
TEST(PaidSendFlowTest, AGiftFromStorageLeavesOnStorageReadForIt)
{
    const lumora::Error lost{lumora::kURLErrorDomain, lumora::URLErrorTimedOut, {{"description", "请求超时"}}};
    enum class Read { UsedElsewhere, TellsNews, Fails };
    for (const Read read : {Read::UsedElsewhere, Read::TellsNews, Read::Fails}) {
        SCOPED_TRACE(int(read));
        PaidSendLedger ledger;
        ledger.clear();
        RecordingHost host;
        PaidSendFlow flow(ledger, host);
        std::vector<PaidSendFlow::Update> told;
        int roses = 5; // as the service holds them
        auto storageRead = [&] {
            lumora::RunLoop::main().advance(std::chrono::seconds(1));
            if (!ledger.storageReading("A", {{101, roses}}, Clock::now(), Clock::now()).empty())
                ++host.news;
            flow.looked(paid_send_evidence::Reading{0, Clock::now(), true});
        };
        host.answerRead = [&](uint64_t send, bool storage) {
            if (read == Read::Fails)
                return storage ? flow.storageReadFailed(send) : flow.balanceReadFailed(send);
            if (storage) {
                storageRead();
                return flow.storageRead(send);
            }
            ledger.reading("A", 1000, Clock::now(), Clock::now());
            flow.balanceRead(send);
        };
        const PaidSendFlow::Request rose{"玫瑰×1", 0, "gift\n101\n1", std::nullopt, {},
                                         PaidSendLedger::Entry::Stock{.item = 101, .count = 1}};
        storageRead(); // the panel shows 仓库
        if (read == Read::TellsNews) {
            // An earlier rose told unknown, sent all the same: 仓库 read now holds one fewer.
            const auto earlier = flow.send(rose, [](const PaidSendFlow::Update&) {}, "A");
            flow.answered(*earlier, host.posted[0].entry, std::nullopt, lost);
            flow.timerDue(*earlier, PaidSendFlow::Timer::WatchEnd);
            --roses;
        } else if (read == Read::UsedElsewhere) {
            --roses;
        }

        const auto send = flow.send(rose, [&](const PaidSendFlow::Update& u) { told.push_back(u); }, "A");
        if (read == Read::TellsNews)
            flow.questionAnswered(*send, true);
        if (read != Read::UsedElsewhere) {
            EXPECT_EQ(host.posted.size(), read == Read::TellsNews ? 1u : 0u) << "nothing left";
            EXPECT_EQ(told.size(), 1u);
            if (!told.empty())
                EXPECT_EQ(read == Read::TellsNews ? told[0].message : told[0].error->description(),
                          read == Read::TellsNews ? "玫瑰×1（仓库）：之前发送的结果有了新消息，未发送，如仍需要请再次发送"
                                                  : "玫瑰×1（仓库）：无法读取仓库，未发送，请稍后重试");
            ledger.clear();
            continue;
        }
        ASSERT_EQ(host.posted.size(), 1u);
        flow.answered(*send, host.posted[0].entry, std::nullopt, lost); // it never reached the service
        const Clock::TimePoint failedAt = Clock::now();
        for (const auto after : PaidSendFlow::kReadTimes) {
            if (!flow.busy())
                break;
            lumora::RunLoop::main().advance(failedAt + after - Clock::now());
            storageRead();
        }
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().kind, Kind::Unknown) << told.back().message;
        ledger.clear();
    }
}

} // namespace
