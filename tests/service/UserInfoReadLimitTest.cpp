// A read of the user record given a limit ends by it on the run loop's clock, whatever the
// network does: a read that hangs is given up then, and not a moment before.
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/HeldReplies.h"
#include "tests/testkit/RequestsStarted.h"

#include "service/BalanceReadings.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace {

using lumora::RunLoop;
using std::chrono::milliseconds;

class UserInfoReadLimitTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        UserInfo& user = UserInfo::sharedInstance();
        user.clear();
        user.isLogin = true;
        user.userId = "10001";
        user.coin = 1000;
        service.wallets().set("10001", 1300);
    }
    void TearDown() override
    {
        RunLoop::main().cancelPerforms(this);
        UserInfo::sharedInstance().clear();
        ServiceLoopbackTest::TearDown();
    }

    static constexpr const char* kGetUserInfo = "MobileService.UserService.getUserInfo";
};

// The read a paid send makes first when the cached balance is stale: it hangs, and the send is
// refused at PaidSend's limit without leaving.
TEST_F(UserInfoReadLimitTest, APaidSendsReadThatHangsIsGivenUpAtItsLimit)
{
    HeldReplies hanging(service, HeldReplies::method(kGetUserInfo));
    BalanceReadings::changeKnown();
    std::optional<PaidSend::Update> told;
    ASSERT_TRUE(PaidSend::send({{{"mtd", "MobileService.GiftService.sendGift"}}, 10, "", "玫瑰×1"},
                               [&](const PaidSend::Update& update) { told = update; }));
    ASSERT_TRUE(hanging.waitUntilHeld());
    RunLoop::main().advance(PaidSend::kReadLimit - milliseconds(1));
    EXPECT_FALSE(told) << "given up before its limit";
    RunLoop::main().advance(milliseconds(1));
    ASSERT_TRUE(told) << "still waiting at its limit";
    EXPECT_EQ(told->kind, PaidSend::Update::Answered);
    ASSERT_TRUE(told->error);
    EXPECT_EQ(told->error->description(), "玫瑰×1（10星币）：无法读取星币余额，未发送，请稍后重试");
    EXPECT_FALSE(PaidSend::busy());
    EXPECT_TRUE(hanging.releaseAndWaitUntilHandled());
    EXPECT_TRUE(calls("MobileService.GiftService.sendGift").empty()) << "nothing left";
}

// A read ends once: answered in time it is not failed later; given up, its late reply changes
// nothing.
TEST_F(UserInfoReadLimitTest, AReadEndsOnceWhicheverComesFirst)
{
    const milliseconds limit(8000);
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "the read hangs" : "the read is answered");
        std::optional<HeldReplies> held;
        if (hangs)
            held.emplace(service, HeldReplies::method(kGetUserInfo));
        UserInfo::sharedInstance().coin = 1000;
        int refreshed = 0, failed = 0;
        refreshUserInfo(this, [&] { ++refreshed; }, [&] { ++failed; }, limit);
        if (hangs)
            ASSERT_TRUE(held->waitUntilHeld());
        else
            ASSERT_TRUE(waitFor([&] { return refreshed == 1; }));
        RunLoop::main().advance(limit);
        if (hangs)
            EXPECT_TRUE(held->releaseAndWaitUntilHandled());
        settle();
        EXPECT_EQ(refreshed, hangs ? 0 : 1);
        EXPECT_EQ(failed, hangs ? 1 : 0);
        EXPECT_EQ(UserInfo::sharedInstance().coin, hangs ? 1000 : 1300);
    }
}

// One read is out at a time: those who ask while it is out share the next, which leaves once it
// has arrived, so that each hears a reading that left after it asked and none is dropped for
// having crossed another (a panel's reads kept crossing a paid send's, which was then refused).
TEST_F(UserInfoReadLimitTest, AskersWhileAReadIsOutShareTheNext)
{
    std::optional<double> heardByFirst;
    std::vector<double> heardLater;
    {
        HeldReplies held(service, HeldReplies::first(HeldReplies::method(kGetUserInfo)));
        refreshUserInfo(this, [&] { heardByFirst = UserInfo::sharedInstance().coin; });
        ASSERT_TRUE(held.waitUntilHeld());
        for (int panelRead = 0; panelRead < 3; ++panelRead)
            refreshUserInfo(this, [&] { heardLater.push_back(UserInfo::sharedInstance().coin); });
        settle();
        EXPECT_EQ(calls(kGetUserInfo).size(), 1u) << "a read left beside the one out";
        service.wallets().set("10001", 1800); // a prize, which the first may or may not hold
        EXPECT_TRUE(held.releaseAndWaitUntilHandled());
    }
    ASSERT_TRUE(waitFor([&] { return heardLater.size() == 3; }));
    EXPECT_TRUE(heardByFirst);
    EXPECT_EQ(heardLater, std::vector<double>(3, 1800)) << "what they heard left before they asked";
    EXPECT_EQ(calls(kGetUserInfo).size(), 2u);
}

// A read that hangs holds the next back two seconds at most: then that one leaves beside it, and
// its asker hears it within its own limit.
TEST_F(UserInfoReadLimitTest, AReadThatHangsHoldsTheNextBackTwoSecondsAtMost)
{
    HeldReplies hanging(service, HeldReplies::first(HeldReplies::method(kGetUserInfo)));
    refreshUserInfo(this, {});
    ASSERT_TRUE(hanging.waitUntilHeld());
    // The client's own requests, counted as it starts them: the clock's wake-up starts the next
    // read at once, whatever the machine's load does to its exchange.
    const RequestsStarted next;
    bool refreshed = false, failed = false;
    refreshUserInfo(this, [&] { refreshed = true; }, [&] { failed = true; }, PaidSend::kReadLimit);
    RunLoop::main().advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(next.started(), 0u) << "it left before the read out was slow";
    RunLoop::main().advance(std::chrono::milliseconds(1));
    ASSERT_EQ(next.started(), 1u) << "still held back";
    ASSERT_TRUE(waitFor([&] { return refreshed || failed; }));
    EXPECT_EQ(calls(kGetUserInfo).size(), 2u);
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(UserInfo::sharedInstance().coin, 1300);
    EXPECT_TRUE(hanging.releaseAndWaitUntilHandled());
}

// Reads that keep crossing others end, and fail: none of them was heard, so nothing may act as if
// the balance had been read (a paid send leaves on no reading).
TEST_F(UserInfoReadLimitTest, AReadWhoseEveryReadingIsDroppedFails)
{
    // Each read is served only once another reading arrived after it left.
    service.setRequestGate([](const lumora::ReceivedRequest& request) {
        if (lumora::fieldValue(request.fields, "mtd") != kGetUserInfo)
            return;
        auto crossed = std::make_shared<std::promise<void>>();
        auto done = crossed->get_future();
        RunLoop::main().post([crossed] {
            BalanceReadings::readArrived(BalanceReadings::readLeaving(), 1300);
            crossed->set_value();
        });
        done.wait_for(std::chrono::seconds(10));
    });
    int refreshed = 0, failed = 0;
    refreshUserInfo(this, [&] { ++refreshed; }, [&] { ++failed; });
    ASSERT_TRUE(waitFor([&] { return refreshed + failed > 0; }));
    service.setRequestGate({});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(calls(kGetUserInfo).size(), 3u);
}

} // namespace
