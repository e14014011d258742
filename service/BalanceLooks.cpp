#include "service/BalanceLooks.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSend.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <cstdint>
#include <optional>
#include <string>

using namespace lumora;

namespace {

// Owns the reads, the limits and the next periodic read, so that no screen that closes drops one.
const char kOwnerTag = 0;
const void* const kOwner = &kOwnerTag;
constexpr const char* kNextRead = "balanceLooksNextRead";

struct ReadOut {
    uint64_t id;
    std::string account;
    Clock::TimePoint leftAt;
};

struct Looks {
    std::optional<ReadOut> out;
    uint64_t reads = 0;
    bool started = false;
    bool nextReadDue = false;
};

Looks g_looks;

bool unsettledNow()
{
    const UserInfo& user = UserInfo::sharedInstance();
    return user.isLogin && PaidSend::hasUnsettled(user.userId);
}

// Whether the account's read is still out: it ends with its answer or at its limit, and one
// whose end never came (its request withdrawn with everything else) is out no longer than that.
bool readOutFor(const std::string& account)
{
    const auto& out = g_looks.out;
    const Clock::TimePoint now = Clock::now();
    return out && out->account == account && now >= out->leftAt && now - out->leftAt < PaidSend::kReadLimit;
}

// Reads, unless a read is out for the account.
void read()
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin || readOutFor(user.userId))
        return;
    const uint64_t id = ++g_looks.reads;
    g_looks.out = ReadOut{id, user.userId, Clock::now()};
    auto ended = [id] {
        if (g_looks.out && g_looks.out->id == id)
            g_looks.out.reset();
    };
    refreshUserInfo(kOwner, ended, ended, PaidSend::kReadLimit);
}

void readNow();

// The next periodic read, while the current account has unsettled sends and none is due.
void keepReading()
{
    if (!g_looks.started || g_looks.nextReadDue || !unsettledNow())
        return;
    g_looks.nextReadDue = true;
    RunLoop::main().performAfter(BalanceLooks::kEvery, kOwner, kNextRead, readNow, RunLoopMode::Common);
}

// Nothing unsettled any more: no read, and none after it until a send is out again.
void readNow()
{
    g_looks.nextReadDue = false;
    if (!unsettledNow())
        return;
    if (!PaidSend::busy()) // a send out is watched, and its watch reads
        read();
    keepReading();
}

} // namespace

void BalanceLooks::balanceShown()
{
    if (unsettledNow())
        read();
}

void BalanceLooks::menuOpened() { read(); }

void BalanceLooks::start()
{
    g_looks.started = true;
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(
        kOwner,
        [](const Notification&) {
            if (unsettledNow())
                read();
            keepReading();
        },
        LUMORA_USER_LOGIN);
    center.addObserver(kOwner, [](const Notification&) { keepReading(); }, LUMORA_PAIDSEND_BUSY_CHANGE);
    keepReading();
}

void BalanceLooks::reset()
{
    NotificationCenter::defaultCenter().removeObserver(kOwner);
    LumoraAppHttpClient::sharedClient().cancel(kOwner);
    withdrawUserInfoReads(kOwner);
    RunLoop::main().cancelPerforms(kOwner);
    g_looks = {};
}
