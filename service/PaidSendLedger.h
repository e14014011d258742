#pragma once
#include "platform/foundation/Clock.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the client knows of every send that spends (or card that credits) an account's coins
// and whose outcome it has not seen, and of each account's balance as known: the last reading,
// plus the changes known since (takes answered or told by a line, credits the client saw). Each
// piece of evidence goes to the entries it belongs to:
// - A reading counts for its account alone, and only if it left after the last one. The service
//   served it somewhere between its request leaving and its answer, so every send that left
//   before its answer came may be in it. Its movement from the balance as known is matched
//   against those not yet counted: exactly one set whose amounts sum to it was taken (a card:
//   credited); no movement: none was; anything else: each of them becomes unknown, and every
//   send of every set that could explain it is named. While the user's room would show a send's
//   line, a fall alone does not tell it taken.
// - A room line of the user's goes first to a send that will surely make one (answered taken, or
//   free from 仓库), then to one whose answer was lost; only a line nothing owes tells of a send
//   whose watch ended.
// - An unknown stays unknown: no reading clears it, only its line or the user's 仍然发送.
// Kept in the user defaults (bounded) while unsettled, so that a run that ends does not lose
// them. Main thread only.
class PaidSendLedger {
public:
    // What the evidence says of an entry so far.
    enum class Evidence {
        Pending, // every interval since it left was explained without it
        Taken,   // an answer, its line or a reading told it went through (a card: credited)
        FellFor, // a fall was its price alone, but its room shows its line: only the line tells
        Unknown, // a movement that nothing explains may hold it
    };

    // Where an entry is in its story. Each ends in gone (the entry is erased):
    // - Out: its request or its watch speaks for it, and tells the user. The watch ends it:
    //   taken (OwesLine, or gone), else NotCharged or Unknown as the evidence says.
    // - Untold: was out when its run ended or its account left; the account's next reading tells
    //   the user what the evidence says, once, and it moves on as after a watch.
    // - NotCharged: the user heard "目前未扣费". Gone, silently, once a reading that left
    //   kNotChargedFor after it explained every interval without it; told if a line or reading
    //   tells it taken before; Unknown if a movement may hold it.
    // - Unknown: warns at the account's next paid send; gone at 仍然发送 or at its line.
    // - OwesLine: taken (or free) and told; gone once its line came or its room was left.
    // A refusal ends any; only 取消 at the question before a send withdraws one. Gone entries are
    // dropped as soon as the evidence that ended them is taken in.
    enum class State { Out, Untold, NotCharged, Unknown, OwesLine, Gone };

    struct Entry {
        uint64_t id = 0;
        std::string account;
        std::string what;   // "玫瑰×1", "广播"; for a card, its serial number
        double amount = 0;  // its effect on the balance when taken: minus the price, or a card's coins
        std::string echo;   // the shape of its room line, "" for none
        const void* room = nullptr; // the room that would show its line: none once it came or the room was left
        bool card = false;
        State state = State::Out;
        Evidence evidence = Evidence::Pending;
        lumora::Clock::TimePoint since; // readings that left before this say nothing of it
    };

    // What a reading or a line told, for the client to pass on.
    struct News {
        enum Kind {
            Taken,      // went through (a card: credited)
            NotCharged, // an untold send whose every interval was explained without it
            MayBe,      // one of `entries` may have been taken: a movement more than one set explains
            Unknown,    // an untold send or card a movement nothing explains may hold
        } kind;
        std::vector<Entry> entries;
        double coins = 0; // the reading, where a reading told it
    };

    // A send the service has not taken within this of leaving is nobody's: it is answered within
    // 60 s, its watch reads last 60 s after the failure and waits 8 s for that read, so the latest
    // take any watch could see is 128 s after the send left; a little more covers a slow read.
    static constexpr std::chrono::minutes kNotChargedFor{3};
    // Entries kept per account, the oldest go first; and accounts kept, the one whose newest
    // entry is oldest goes first.
    static constexpr size_t kMostPerAccount = 8;
    static constexpr size_t kMostAccounts = 8;
    // The bytes of a send's name kept (cut where a character starts).
    static constexpr size_t kMostNameBytes = 120;

    // Those kept from the last run. Sends that were out become untold: the next reading tells them.
    void load();
    // Forgets everything, kept entries too (between tests).
    void clear();

    // An entry leaves now (its `since`). The account's balance as known starts from `balance`,
    // read at `balanceAsOf`, when it has nothing uncounted. `kept` is false when the record could
    // not be written (the home can't be written): the entry is held all the same.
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
    // What a watch that ended told the user of its send.
    enum class Told { Taken, NotCharged, Unknown };
    // Its watch ended. One told its outcome is unknown (its last read never came, say) warns as an
    // unknown does, though no reading held it yet.
    void watched(uint64_t id, Told heard);
    // Its account left while it was out: told at the account's next reading.
    void setAside(uint64_t id);
    // Coins the client saw credited to the account (a prize, a purchase): a known change.
    void credited(const std::string& account, double coins);

    // A reading whose request left at `leftAt` and whose answer came at `arrivedAt`.
    std::vector<News> reading(const std::string& account, double coins, lumora::Clock::TimePoint leftAt,
                              lumora::Clock::TimePoint arrivedAt);
    std::vector<News> line(const void* room, const std::string& echo);
    // No more lines come from `room`: a fall by the price tells of its sends out from now on.
    void roomLeft(const void* room);

    // Whether an entry of the account is out or not charged so far: its balance is read now and then.
    bool has(const std::string& account) const;
    // The account's latest send that warns, which its next paid send names.
    const Entry* warningOf(const std::string& account) const;
    // The user chose to send again all the same: the account's unknown sends are gone.
    void warned(const std::string& account);
    // A card not yet settled, by its serial number.
    const Entry* cardOut(const std::string& cardNo) const;

private:
    struct Account {
        std::optional<double> last; // the last reading, or the balance the first entry left on
        lumora::Clock::TimePoint lastAsOf;
        struct Change {
            lumora::Clock::TimePoint at;
            double amount;
            std::optional<Entry> send; // the send whose take it is, named where it may explain a movement
        };
        std::vector<Change> changes; // known since the last reading
    };

    // A name as it is kept: valid UTF-8, cut where a character starts.
    static std::string bounded(const std::string& what);
    Entry* entry(uint64_t id);
    void dropGone();
    void makeRoom(const std::string& account);
    // Its take is known: in the balance as known from now.
    void count(Entry& entry);
    // A reading's movement was its amount: taken, unless its room would show its line.
    void fell(Entry& entry, std::vector<News>& news);
    // The user heard what the evidence says: the entry moves on as it says.
    static void told(Entry& entry);
    struct Match {
        bool explained = false;   // exactly one set made the movement
        std::set<uint64_t> named; // entries a message names already
    };
    Match matchMovement(Account& account, const std::string& name, double coins, lumora::Clock::TimePoint leftAt,
                        lumora::Clock::TimePoint arrivedAt, std::vector<News>& news);
    void tellUntold(const std::string& account, const Match& match, lumora::Clock::TimePoint leftAt,
                    std::vector<News>& news);
    bool keep() const;

    std::vector<Entry> m_entries; // oldest first
    std::map<std::string, Account> m_accounts;
    uint64_t m_lastId = 0;
};
