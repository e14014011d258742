#include "recharge/CardCreditWatch.h"

#include "platform/foundation/RunLoop.h"
#include "service/AppHttpRequest.h"
#include "service/LumoraAppHttpClient.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

using namespace lumora;

namespace {
// Balances are kept to the cent.
constexpr double kCent = 0.005;
} // namespace

CardCreditWatch::CardCreditWatch(double baseline, double coins, Calls calls)
    : m_baseline(baseline)
    , m_coins(coins)
    , m_calls(std::move(calls))
{
    for (size_t i = 0; i < kReadSeconds.size(); ++i)
        RunLoop::main().performAfter(seconds(kReadSeconds[i]), this, "read", [this, i] { read(i); });
}

CardCreditWatch::~CardCreditWatch() { end(); }

void CardCreditWatch::read(size_t index)
{
    const void* owner = &m_readOwners[index];
    RunLoop::main().performAfter(seconds(kReadLimitSeconds), this, "limit", [this, index, owner] {
        AppHttpRequest::cancelAppHttpRequestWithMethod(owner, "POST", kServicePath);
        readEnded(index, false);
    });
    // Last: a read that fails at once may end the watch, and its owner with it.
    refreshUserInfo(
        owner, [this, index] { readEnded(index, true); }, [this, index] { readEnded(index, false); });
}

void CardCreditWatch::readEnded(size_t index, bool answered)
{
    if (m_over || m_readEnded[index])
        return;
    m_readEnded[index] = true;
    if (answered && m_calls.read)
        m_calls.read();
    const bool credited = answered && UserInfo::sharedInstance().coin >= m_baseline + m_coins - kCent;
    if (!credited && index + 1 < kReadSeconds.size())
        return;
    end();
    // Copied out: the call may end the watch's owner, and the watch with it.
    const auto last = credited ? m_calls.credited : m_calls.unconfirmed;
    if (last)
        last();
}

void CardCreditWatch::end()
{
    if (m_over)
        return;
    m_over = true;
    RunLoop::main().cancelPerforms(this);
    for (const char& owner : m_readOwners)
        AppHttpRequest::cancelAppHttpRequestWithMethod(&owner, "POST", kServicePath);
}
