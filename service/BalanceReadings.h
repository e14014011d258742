#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>

// How current the cached balance (UserInfo's coins) is. A spend the service confirmed or a
// credit an answer named makes it stale, until a reading of the user's record whose request left
// after it arrives. Readings are told to every listener with the time their request left, which
// is the moment they speak for. Main thread only.
class BalanceReadings {
public:
    struct Ticket {
        uint64_t changesKnown = 0;
        lumora::Clock::TimePoint asOf;
    };
    using Listener = std::function<void(double coins, lumora::Clock::TimePoint asOf)>;

    // A read of the user's record is leaving now.
    static Ticket readLeaving();
    // What it found, already copied into UserInfo.
    static void readArrived(const Ticket& ticket, double coins);
    // A spend the service answered, or a refusal that may follow a change elsewhere.
    static void changeKnown();
    static bool cachedIsCurrent();

    // Each listener is known by its owner; listening again replaces the owner's listener.
    static void listen(const void* owner, Listener listener);
    static void stopListening(const void* owner);
    // Forgets every change and listener (between tests).
    static void reset();
};
