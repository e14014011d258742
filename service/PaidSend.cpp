#include "service/PaidSend.h"

#include "platform/foundation/TextFormat.h"
#include "platform/net/ErrorTexts.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <cmath>

using namespace lumora;

namespace {

int g_settling = 0;

// Coins are whole, but the record carries them as decimals.
bool sameCoins(double a, double b) { return std::fabs(a - b) < 0.005; }

std::string messageFor(PaidSend::Outcome outcome, const Error& error)
{
    const std::string failure = failureWithoutAdvice(error.description());
    switch (outcome) {
    case PaidSend::Outcome::Taken:
        return failure + "，但已发送成功";
    case PaidSend::Outcome::NotTaken:
        return failure + "，未发送，可以放心重新发送";
    case PaidSend::Outcome::Unknown:
        return failure + "，发送结果未知，当前星币余额：" + stringWithFormat("%0.2f", UserInfo::sharedInstance().coin);
    case PaidSend::Outcome::Unread:
        break;
    }
    return failure + "，发送结果未知，请稍后在左侧菜单查看星币余额";
}

} // namespace

PaidSend::PaidSend(double price)
    : m_price(price)
    , m_balanceBefore(UserInfo::sharedInstance().coin)
{
}

bool PaidSend::mayHaveBeenTaken(const Error& error)
{
    if (ServiceReply::isRefusal(error))
        return false;
    // These fail before a byte of the request leaves.
    const bool unsent = error.domain == kURLErrorDomain &&
                        (error.code == URLErrorCannotConnectToHost || error.code == URLErrorCannotFindHost ||
                         error.code == URLErrorNotConnectedToInternet || error.code == URLErrorBadURL ||
                         error.code == URLErrorUnsupportedURL || error.code == URLErrorCancelled);
    return !unsent;
}

void PaidSend::settle(const Error& error, std::function<void(const Settled&)> settled) const
{
    ++g_settling;
    auto done = [error, settled = std::move(settled)](Outcome outcome) {
        --g_settling;
        settled(Settled{outcome, messageFor(outcome, error)});
    };
    refreshUserInfo(
        &UserInfo::sharedInstance(),
        [done, before = m_balanceBefore, price = m_price] {
            // A free send leaves the balance as it was either way.
            const double now = UserInfo::sharedInstance().coin;
            if (price > 0 && sameCoins(now, before - price))
                done(Outcome::Taken);
            else if (price > 0 && sameCoins(now, before))
                done(Outcome::NotTaken);
            else
                done(Outcome::Unknown);
        },
        [done] { done(Outcome::Unread); });
}

bool PaidSend::anySettling() { return g_settling > 0; }
