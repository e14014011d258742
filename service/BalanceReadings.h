#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <optional>

// The one owner of the balance UserInfo shows (its coins): every reading of the user's record goes
// through here with the ticket its request took when it left. Readings follow one another: the
// service may serve two reads out at once in either order, so a reading is applied only if its
// request left after the reading applied last arrived, and one that did not is dropped (its asker
// reads again); a spend the service
// confirmed or a credit an answer named makes the figure stale until a reading whose request left
// after it is applied. A login or registration starts a new account's figure and a logout ends
// it: readings still out for the account before are dropped. LUMORA_USERINFO_CHANGE is posted
// whenever the coins written differ from those shown. Main thread only.
// Posted when a login, a registration or a logout starts another account's figure.
inline constexpr const char* LUMORA_BALANCE_ACCOUNT_CHANGE = "LUMORA_BALANCE_ACCOUNT_CHANGE";

class BalanceReadings {
public:
    struct Ticket {
        uint64_t account = 0; // the figure it was taken for
        uint64_t order = 0;   // when it left, among every ticket and known change
        lumora::Clock::TimePoint asOf;
    };
    // Hears every reading of the current account that is applied, with the time its request left.
    using Listener = std::function<void(double coins, lumora::Clock::TimePoint asOf)>;

    // A read of the user's record is leaving now.
    static Ticket readLeaving();
    // Whether a reading with this ticket would be applied: it is the current account's and left
    // after the reading applied last arrived.
    static bool follows(const Ticket& ticket);
    // What the read found: when it follows, written into UserInfo and told to every listener.
    // Whether it was applied.
    static bool readArrived(const Ticket& ticket, double coins);
    // A spend the service answered, a refusal that may follow a change elsewhere, or a credit.
    static void changeKnown();
    static bool cachedIsCurrent();

    // The record a login or registration answered with: the new account's figure, current.
    // Told to no listener, as what they watch is the figure before it.
    static void accountStarted(double coins);
    // A logout: no reading still out is applied or told.
    static void accountEnded();

    // Each listener is known by its owner; listening again replaces the owner's listener.
    static void listen(const void* owner, Listener listener);
    static void stopListening(const void* owner);
    // Forgets every change, listener and reading still out (between tests).
    static void reset();
};
