#pragma once
#include "platform/foundation/Clock.h"

#include <optional>

// What the balance, read again over a while after a paid send's answer was lost, tells of it.
// The service may take a send late (a gateway that answered 500 and passes it on, a service that
// takes it after the client gave up), so an unchanged balance right after the failure only
// means "not charged yet": only a balance that stayed at the send's baseline up to the last read
// tells that nothing was spent. Where the room echoes the send, the echo is what tells it went:
// a fall by the price alone may be another device's spend.
class PaidSendWatch {
public:
    enum class Verdict { Watching, Taken, NotTaken, Unknown };

    // `baseline` is a balance the service gave after every change the client knew of when the
    // send left at `sentAt`; `lastReadAt` is when the watch's last read leaves.
    PaidSendWatch(double baseline, double price, lumora::Clock::TimePoint sentAt, lumora::Clock::TimePoint lastReadAt,
                  bool echoExpected);

    // A reading whose request left at `asOf`; older ones than the send say nothing of it.
    void reading(double coins, lumora::Clock::TimePoint asOf);
    void echoHeard() { m_echoHeard = true; }
    // The user left the room that would show the echo: a fall by the price tells from now on.
    void echoNoLongerExpected() { m_echoExpected = false; }
    // `ended` once no more readings are to be waited for.
    Verdict verdict(bool ended) const;
    // Whether the last read of the watch has come in, after which nothing more is waited for.
    bool lastReadIn() const { return m_lastReadIn; }
    // The reading whose request left last, whatever the order they came in.
    std::optional<double> latestCoins() const { return m_latest; }

    // Coins are whole, but the record carries them as decimals.
    static bool sameCoins(double a, double b);

private:
    double m_baseline;
    double m_price;
    lumora::Clock::TimePoint m_sentAt;
    lumora::Clock::TimePoint m_lastReadAt;
    bool m_echoExpected;
    bool m_echoHeard = false;
    bool m_fellByPrice = false;
    bool m_movedOtherwise = false;
    bool m_lastReadIn = false;
    std::optional<double> m_latest;
    lumora::Clock::TimePoint m_latestAsOf;
};
