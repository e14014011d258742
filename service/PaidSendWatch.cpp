/*
 * Keeps the balance reading requested last after a send and, once waiting ends, turns the ledger's
 * state for that send into a verdict.
 */
#include "service/PaidSendWatch.h"

using namespace lumora;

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

PaidSendWatch::Verdict PaidSendWatch::verdict(PaidSendLedger::State state, bool ended) const
{
    using State = PaidSendLedger::State;
    if (state == State::OutTaken)
        return Verdict::Taken;
    if (!ended)
        return Verdict::Watching;
    // An unexplained state, or a last read that never came in, leaves the outcome unknown rather
    // than not taken.
    return m_lastReadIn && state == State::Out ? Verdict::NotTaken : Verdict::Unknown;
}
