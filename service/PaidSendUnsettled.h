#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A paid send whose outcome the client has not seen: out, or watched without a take.
struct UnsettledPaidSend {
    uint64_t id = 0; // given by UnsettledPaidSends::add
    std::string account; // the user who sent it: only his readings speak of it
    std::string what;
    double price = 0;
    std::string echo;
    // A balance that holds every change the client knows of but this send.
    double baseline = 0;
    // Readings whose request left before this say nothing of it.
    lumora::Clock::TimePoint since;
    // The room that would show its line, while the user is in it: a fall by the price there may
    // be another device's send, so only the line tells.
    const void* room = nullptr;
    bool out = false;            // its watch speaks for it
    bool outcomeUnknown = false; // the next paid send of its account warns first
    bool fromLastRun = false;    // the program ended while it was out or unknown
};

// Every unsettled paid send of the session, and those kept from the last run: what later room
// lines and balance readings tell of them. Lines come in the order of their sends, so each goes
// first to a send answered in the room that owes it, then to the oldest unsettled send it names.
// The same send from another device at the same moment reads the same, and counts the same.
// Kept in the user defaults while out or unknown, so that a run that ends does not lose them.
class UnsettledPaidSends {
public:
    // What a reading found of a send.
    struct Found {
        UnsettledPaidSend send;
        bool taken; // else a send of the last run was found not charged so far
    };

    // Those kept from the last run, out or unknown, become unknown sends of that run.
    void load();
    void clear();

    // Its id, by which it is found again.
    uint64_t add(UnsettledPaidSend send);
    UnsettledPaidSend* find(uint64_t id);
    // Its watch ended without a take: `unknown` when the balance could not tell.
    void watched(uint64_t id, bool unknown);
    void remove(uint64_t id);
    bool empty() const { return m_sends.empty(); }
    bool has(const std::string& account) const;

    // A send answered in `room` whose line is still to come there.
    void owe(const void* room, const std::string& echo);
    // A line of the user's in `room`: the send it tells went through, unless a send answered
    // there owed it. An unsettled send is taken (removed); one out is left to its watch.
    std::optional<UnsettledPaidSend> line(const void* room, const std::string& echo);
    // No more lines come from `room`: a fall by the price tells of its sends from now on.
    void roomLeft(const void* room);

    // A reading of `account`'s balance whose request left at `asOf`: the sends it tells of.
    std::vector<Found> reading(const std::string& account, double coins, lumora::Clock::TimePoint asOf);
    // Another send of `account` was taken at `price` by `at`: the baselines hold it from then on.
    void spent(const std::string& account, double price, lumora::Clock::TimePoint at);

    // The account's latest send of unknown outcome, which the next paid send warns of.
    const UnsettledPaidSend* unknownOf(const std::string& account) const;
    // The user chose to send again all the same: the account's sends warn no more.
    void warned(const std::string& account);
    // Whether a send of the account kept from the last run waits for its first reading.
    bool fromLastRun(const std::string& account) const;

private:
    void keep() const;

    std::vector<UnsettledPaidSend> m_sends; // oldest first
    uint64_t m_lastId = 0;
    struct Owed {
        const void* room;
        std::string echo;
    };
    std::vector<Owed> m_owed;
};
