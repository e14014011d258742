#pragma once
#include "platform/foundation/Clock.h"
#include "service/PaidSendLedger.h"

#include <optional>

// The reads of the balance (of 仓库, for a gift from it) over a while after a paid send's answer
// was lost, and what they tell of it. The service may take a send late (a gateway that answered 500 and passes it on, a
// service that takes it after the client gave up), so an unchanged balance right after the
// failure only means "not charged yet": "not sent" is told only once every interval up to the
// last read was explained without it (its entry's state in the ledger).
class PaidSendWatch {
public:
    enum class Verdict { Watching, Taken, NotTaken, Unknown };

    // `lastReadAt` is when the watch's last read leaves.
    PaidSendWatch(lumora::Clock::TimePoint sentAt, lumora::Clock::TimePoint lastReadAt);

    // A reading whose request left at `asOf`; older ones than the send say nothing of it.
    void reading(double coins, lumora::Clock::TimePoint asOf);
    // `ended` once no more readings are to be waited for.
    Verdict verdict(PaidSendLedger::State state, bool ended) const;
    // Whether the last read of the watch has come in, after which nothing more is waited for.
    bool lastReadIn() const { return m_lastReadIn; }
    // The reading whose request left last, whatever the order they came in.
    std::optional<double> latestCoins() const { return m_latest; }

private:
    lumora::Clock::TimePoint m_sentAt;
    lumora::Clock::TimePoint m_lastReadAt;
    bool m_lastReadIn = false;
    std::optional<double> m_latest;
    lumora::Clock::TimePoint m_latestAsOf;
};
