#include "service/PaidSendWatch.h"

#include <cmath>

using namespace lumora;

bool PaidSendWatch::sameCoins(double a, double b) { return std::fabs(a - b) < 0.005; }

PaidSendWatch::PaidSendWatch(double baseline, double price, Clock::TimePoint sentAt, Clock::TimePoint lastReadAt,
                             bool echoExpected)
    : m_baseline(baseline)
    , m_price(price)
    , m_sentAt(sentAt)
    , m_lastReadAt(lastReadAt)
    , m_echoExpected(echoExpected)
{
}

void PaidSendWatch::reading(double coins, Clock::TimePoint asOf)
{
    if (asOf < m_sentAt)
        return;
    if (sameCoins(coins, m_baseline - m_price))
        m_fellByPrice = true;
    else if (!sameCoins(coins, m_baseline))
        m_movedOtherwise = true;
    if (!m_latest || asOf >= m_latestAsOf) {
        m_latest = coins;
        m_latestAsOf = asOf;
    }
    m_lastReadIn = m_lastReadIn || asOf >= m_lastReadAt;
}

PaidSendWatch::Verdict PaidSendWatch::verdict(bool ended) const
{
    if (m_echoHeard || (m_fellByPrice && !m_echoExpected && m_price > 0))
        return Verdict::Taken;
    if (!ended)
        return Verdict::Watching;
    // A free send leaves the balance as it was either way.
    const bool stayed = m_lastReadIn && !m_fellByPrice && !m_movedOtherwise && m_price > 0;
    return stayed ? Verdict::NotTaken : Verdict::Unknown;
}
