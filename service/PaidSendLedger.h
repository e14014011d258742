#pragma once
#include "platform/foundation/Clock.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the client knows of every send that spends (or card that credits) an account's coins
// and whose outcome it has not seen, and of each account's balance as known: the last reading,
// plus the changes known since (takes answered or told by a line). Each piece of evidence goes
// to the entries it belongs to:
// - A reading counts for its account alone, and only if it left after the last one. Its
//   movement from the balance as known is matched against the entries that may have been taken
//   in that interval and are not yet counted: exactly one set whose amounts sum to it was taken
//   (a card: credited); no movement: none was; anything else: each of them becomes unknown.
//   A send whose line the user's room will show is not told taken by a fall alone.
// - A room line of the user's goes to the oldest entry in that room that owes one of its shape:
//   every send owes its line from the moment it leaves (paid, or free from 仓库) until it comes,
//   unless the service refused it. Only a line that nothing owes tells an unsettled send.
// - An unknown stays unknown: no reading clears it, only its line or the user's 仍然发送.
// Kept in the user defaults (bounded per account) while unsettled, so that a run that ends does
// not lose them. Main thread only.
class PaidSendLedger {
public:
    // What the evidence says of an entry so far.
    enum class Evidence {
        Pending, // every interval since it left was explained without it
        Taken,   // an answer, its line or a reading told it went through (a card: credited)
        FellFor, // a fall was its price alone, but its room shows its line: only the line tells
        Unknown, // a movement that nothing explains may hold it
    };

    struct Entry {
        uint64_t id = 0;
        std::string account;
        std::string what;   // "玫瑰×1", "广播"; for a card, its serial number
        double amount = 0;  // its effect on the balance when taken: minus the price, or a card's coins
        std::string echo;   // the shape of its room line, "" for none
        const void* room = nullptr; // the room that shows its line, while the user is in it
        bool card = false;
        bool out = true;       // a watch speaks for it; else its story waits for later evidence
        bool owesLine = false; // its line is still to come in `room`
        bool settled = false;  // its outcome is known to the user: kept only while it owes a line
        bool counted = false;  // its take is in the balance as known
        bool untold = false;   // its outcome is still to be told (from the last run, or its account logged out)
        bool warns = false;    // the account's next paid send asks first
        Evidence evidence = Evidence::Pending;
        lumora::Clock::TimePoint since; // readings that left before this say nothing of it
    };

    // What a reading or a line told, for the client to pass on.
    struct News {
        enum Kind {
            Taken,      // went through (a card: credited)
            NotCharged, // an untold send whose every interval was explained without it
            MayBe,      // one of `entries` may have been taken: a movement more than one set explains
        } kind;
        std::vector<Entry> entries;
        double coins = 0; // the reading, where a reading told it
    };

    // Those kept from the last run. Sends that were out become untold: the next reading tells them.
    void load();
    // Forgets everything, kept entries too (between tests).
    void clear();

    // An entry leaves now (its `since`). The account's balance as known starts from `balance`,
    // read at `balanceAsOf`, when it has no unsettled entry. `kept` is false when the record
    // could not be written (the home can't be written): the entry is held all the same.
    struct Added {
        uint64_t id;
        bool kept;
    };
    Added add(Entry entry, double balance, lumora::Clock::TimePoint balanceAsOf);
    // A free send from 仓库, which owes its line like any other; a refusal frees it.
    uint64_t addFree(const std::string& account, const std::string& echo, const void* room);
    const Entry* find(uint64_t id) const;
    // The entry never left (the user kept it back), or a card's watch saw nothing: gone without a trace.
    void withdraw(uint64_t id);

    // The service answered: taken (a known change) or refused (gone, no line owed).
    void answered(uint64_t id, bool taken);
    // Its watch ended; `told` is what the user heard: the entry is settled when that was its outcome.
    void watched(uint64_t id, bool toldTaken);
    // The account logged out while it was watched: told when the account is back.
    void setAside(uint64_t id);

    // A reading whose request left at `leftAt` and whose answer came at `arrivedAt`: the service
    // served it somewhere between, so every send that left before its answer came may be in it.
    std::vector<News> reading(const std::string& account, double coins, lumora::Clock::TimePoint leftAt,
                              lumora::Clock::TimePoint arrivedAt);
    std::vector<News> line(const void* room, const std::string& echo);
    // No more lines come from `room`: a fall by the price tells of its sends from now on.
    std::vector<News> roomLeft(const void* room);

    bool has(const std::string& account) const;
    // The account's latest send that warns, which its next paid send names.
    const Entry* warningOf(const std::string& account) const;
    // The user chose to send again all the same: the account's sends warn no more.
    void warned(const std::string& account);
    // A card not yet settled, by its serial number.
    const Entry* cardOut(const std::string& cardNo) const;

    // Entries kept per account; the oldest go first.
    static constexpr size_t kMostPerAccount = 8;

private:
    struct Account {
        std::optional<double> last; // the last reading, or the balance the first entry left on
        lumora::Clock::TimePoint lastAsOf;
        struct Change {
            lumora::Clock::TimePoint at;
            double amount;
        };
        std::vector<Change> changes; // known since the last reading
    };

    Entry* entry(uint64_t id);
    void erase(uint64_t id);
    // Told taken by a line or a reading; `change` when its take is not yet in the balance as known.
    void taken(Entry& entry, bool change, std::vector<News>& news);
    void settle(Entry& entry);
    void matchMovement(Account& account, const std::string& name, double coins, lumora::Clock::TimePoint leftAt,
                       lumora::Clock::TimePoint arrivedAt, std::vector<News>& news);
    void dropSettled();
    bool keep() const;

    std::vector<Entry> m_entries; // oldest first
    std::map<std::string, Account> m_accounts;
    uint64_t m_lastId = 0;
};
