#include "service/PaidSendWatch.h"

#include <cmath>

using namespace lumora;

bool PaidSendWatch::sameCoins(double a, double b) { return std::fabs(a - b) < 0.005; }

PaidSendWatch::PaidSendWatch(Clock::TimePoint sentAt, Clock::TimePoint lastReadAt)
    : m_sentAt(sentAt)
    , m_lastReadAt(lastReadAt)
{
}

void PaidSendWatch::reading(double coins, Clock::TimePoint asOf)
{
    if (asOf < m_sentAt)
        return;
    if (!m_latest || asOf >= m_latestAsOf) {
        m_latest = coins;
        m_latestAsOf = asOf;
    }
    m_lastReadIn = m_lastReadIn || asOf >= m_lastReadAt;
}

PaidSendWatch::Verdict PaidSendWatch::verdict(PaidSendLedger::Evidence evidence, bool ended) const
{
    using Evidence = PaidSendLedger::Evidence;
    if (evidence == Evidence::Taken)
        return Verdict::Taken;
    if (!ended)
        return Verdict::Watching;
    return m_lastReadIn && evidence == Evidence::Pending ? Verdict::NotTaken : Verdict::Unknown;
}
