#pragma once
#include "platform/foundation/Clock.h"
#include "service/PaidSendLineMatching.h"
#include "service/ServiceAssumptions.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the client knows of every send that spends (or card that credits) an account's coins
// and whose outcome it has not seen, and of each account's balance as known: the last reading,
// plus the changes known since (takes answered or told by a line, credits the client saw). The
// user is told as certain only what the evidence proves. Each piece of evidence goes to the
// entries it belongs to:
// - A reading counts for its account alone, and only if it left after the last one. The service
//   served it somewhere between its request leaving and its answer, so every send or credit whose
//   request left before its answer came may be in it. Its movement from the balance as known is
//   matched against those not yet counted: exactly one set whose amounts sum to it was taken (a
//   card: credited); no movement: none was; anything else: each of them becomes unknown, and
//   every send of every set that could explain it is named, unless one set needs no take. While
//   a credit whose answer is not in may be in it, no set explains it.
// - What proves a take: its answer, its line, or a fall its price alone made while the user has
//   been told nothing of it (and its room would not show its line). After "目前未扣费" or "结果未知"
//   such a fall may be another device's spend: told as a take that may have come late.
// - A room line of the account's goes first to a send that will surely make one (answered taken),
//   then to any that may still make one: whose answer was lost, or that was set
//   aside, kept across a kill, left its room or was told otherwise, until the service can no
//   longer take it and its line's delay passed. Only a line nothing owes tells of a send past
//   that, and one that more than one send may have made names them all; a send makes one line at
//   most, so once lines came for every send they may be, each of those is told taken. A line told
//   as a sure send's that another may have made leaves the sure one's own line free to come later.
//   While a line owed that the last run's record left out (to stay bounded, or the own line
//   still due of a send told as another's) may come, a line proves nothing of a send unsettled.
// - An answer is always heard: one that differs from what the user was told is news for its
//   account, told at once (owedTo) or at its next reading.
// - A free send from 仓库 is an entry like any other, of no coins: no balance reading tells anything
//   of it. A reading of 仓库 is its reading: its item's count, read after it left, fallen by its
//   count from the reading it left on, with no other send of that item that may have been taken
//   since, is a fall its number alone made, weighed as a fall its price alone made is. It leaves on
//   a reading of 仓库 read for it (PaidSendFlow), as a priced send leaves on one of the balance;
//   what no reading tells apart is the one limit: another device of the account using exactly its
//   count of the item inside its own window, before the user was told anything of it. Such a fall
//   told as a take that may have come late is a box of the account's gone all the same: it opens.
// Kept in the user defaults (bounded) while unsettled, so that a run that ends does not lose
// them. Main thread only.
class PaidSendLedger {
public:
    // The one state of an entry: what the user was told of it and what evidence may still move
    // it. Each ends in Gone (the entry is erased); kStates below says what each holds.
    enum class State {
        // Out: its request or its watch speaks for it, and tells the user. Its answer ends it
        // (taken: OwesLine or Gone; refused: Gone); else its watch, as the evidence says:
        Out,        // every interval since it left was explained without it
        OutTaken,   // a line, or a fall its price alone made, told it taken (a card: credited)
        OutFellFor, // a fall was its price alone, but its room would show its line: only the line
                    // tells, or leaving the room (OutTaken); its watch ends it UnknownFellFor
        OutUnknown, // a movement nothing explains may hold it
        // Untold: its account left while it was out, or a run ended with it out, so the user
        // heard only that it is being confirmed; or its answer came after he heard otherwise.
        // What the evidence says is told to its account: a take or a refusal at once (owedTo) or
        // at its next reading; anything else at the first reading that left once the service can
        // no longer take it (its `takenBy` passed, or its answer came).
        Untold,        // every interval since it left was explained without it: then NotCharged
        UntoldTaken,   // its answer, its line or a fall its price alone made: told taken
        UntoldUnknown, // a movement nothing explains may hold it: then Unknown
        UntoldRefused, // refused after the user heard it may have gone: told "目前未扣费", then gone
        // Told:
        NotCharged, // the user heard "目前未扣费". Gone, silently, once a reading that left
                    // kNotChargedFor after it explained every interval without it. Its answer or
                    // its line telling it taken is told (UntoldTaken); a fall its price alone
                    // made is told as a take that may have come late (UnknownFellFor); any other
                    // movement that may hold it makes it Unknown.
        Unknown,    // the user heard its outcome is unknown: warns at the account's next paid send;
                    // gone at 仍然发送; its answer or line is told (UntoldTaken, UntoldRefused); a
                    // fall its price alone made is told as a late take (UnknownFellFor)
        UnknownFellFor, // as Unknown, once a fall its price alone made was told as a take that may
                        // have come late: that fall may be another device's spend, so it is not
                        // counted as its take; its answer (taken) or its line is still a change,
                        // and a later fall by its price may still be its take (told once already)
        Waived,     // unknown, and the user chose to send again all the same: it warns no more, but
                    // its answer or its line is told as an unknown's, and so is another's line that
                    // proves it made one; gone, unknown and silently, once the service can no longer
                    // take it nor show its line, a reading left after that, and no line it may have
                    // made can yet be proven its
        WaivedFellFor, // as Waived, from UnknownFellFor: its take not counted either
        OwesLine,   // taken and told; gone once its line came, in its room or, once that
                    // was left, in any, or once its line's delay after its last take passed
        Gone,
    };

    // What a state holds, the one table of it.
    struct StateInfo {
        State state;
        const char* kept;  // its name in the kept record, "" for one never written (an entry out is
                           // written as its account leaving would make it)
        bool out;          // its screen or watch speaks for it
        bool counted;      // its take is in the balance as known: no reading or answer counts it again
        bool warns;        // the account's next paid send asks first
        bool looked;       // the account's balance is read now and then (BalanceLooks)
        bool settled;      // what became of it is known: taken, refused, or not charged so far
    };
    static constexpr StateInfo kStates[] = {
        {State::Out, "", true, false, false, true, false},
        {State::OutTaken, "", true, true, false, true, true},
        {State::OutFellFor, "", true, true, false, true, false},
        {State::OutUnknown, "", true, false, false, true, false},
        {State::Untold, "untold", false, false, true, true, false},
        {State::UntoldTaken, "untoldTaken", false, true, false, true, true},
        {State::UntoldUnknown, "untoldUnknown", false, false, true, true, false},
        {State::UntoldRefused, "untoldRefused", false, false, false, true, true},
        {State::NotCharged, "notChargedSoFar", false, false, false, true, true},
        {State::Unknown, "unknownTold", false, false, true, false, false},
        {State::UnknownFellFor, "unknownFellFor", false, false, true, false, false},
        {State::Waived, "waived", false, false, false, false, false},
        {State::WaivedFellFor, "waivedFellFor", false, false, false, false, false},
        {State::OwesLine, "owesLine", false, true, false, false, true},
        {State::Gone, "", false, false, false, false, true},
    };
    static const StateInfo& info(State state);

    struct Entry {
        uint64_t id = 0;
        std::string account;
        std::string what;   // "玫瑰×1", "广播"; for a card, its serial number
        double amount = 0;  // its effect on the balance when taken: minus the price, or a card's coins
        std::string echo;   // the shape of its room line, "" for none
        const void* room = nullptr; // the room that would show its line: none once it came or the room was left
        bool card = false;
        // A lucky box's send whose box news has not opened: the room it opens in once told taken.
        std::optional<std::string> luckyBox;
        // A send from 仓库: its item and how many. `held`: the item's count in the reading of 仓库 it
        // left on (which left at `heldAsOf`), where no other send of the item may be taken since.
        struct Stock {
            int item = 0;
            int count = 0;
            std::optional<int> held;
            lumora::Clock::TimePoint heldAsOf;
        };
        std::optional<Stock> stock;
        State state = State::Out;
        lumora::Clock::TimePoint since; // when it left, across launches: readings that left before say nothing of it
        lumora::Clock::TimePoint takenBy; // the latest the service may take it: set as it is added, and by a lost answer
    };

    // What a reading, a line or an answer told, for the client to pass on.
    struct News {
        enum Kind {
            Taken,      // went through (a card: credited)
            NotCharged, // an untold send whose every interval was explained without it, or refused
            MayBe,      // one of `entries` may have been taken: a movement more than one set explains
            Unknown,    // an untold send or card a movement nothing explains may hold
            MayBeLate,  // a fall its price alone made, after the user heard "目前未扣费" or "结果未知";
                        // 仓库's fall by a box's count carries the box (luckyBoxesToOpen)
            MayBeLine,  // a line that no send owes and more than one of `entries` may have made
        } kind;
        std::vector<Entry> entries; // as they were when the news was told (MayBeLate: before it)
        double coins = 0;           // the reading, where a reading told it
    };

    // What the client assumes of the service (service_assumptions), the one ground of every bound
    // here, of the watch's last read (PaidSendFlow::kReadTimes) and of how long a credit is out: a
    // credit's request credits, if ever, within the bound it leaves with: as a send is taken
    // (kServiceMayTakeFor), or while a card's polls or an outside payment may still credit it.
    static constexpr auto kServiceAnswersWithin = service_assumptions::kAnswersWithin;
    static constexpr auto kLineShowsWithin = service_assumptions::kLineShowsWithin;
    static constexpr auto kCardPollsFor = service_assumptions::kCardPollsFor;
    static constexpr auto kOutsidePaymentPaidWithin = service_assumptions::kOutsidePaymentPaidWithin;
    // The longest the service may still take a send after it left, where its failure is not known
    // (set aside, or kept across a kill, before its answer): until then a send nobody watches is
    // only "being confirmed", however quiet the balance. One whose answer was lost may be taken
    // until kServiceAnswersWithin after that (`takenBy`).
    static constexpr auto kServiceMayTakeFor = 2 * kServiceAnswersWithin;
    // A send told "目前未扣费" is gone once a reading that left this long after it explained every
    // interval without it: a take later than the assumption allows, within a minute more, is still
    // told as one that may have come late.
    static constexpr auto kNotChargedFor = kServiceMayTakeFor + kServiceAnswersWithin;
    // A card may be credited while its order is answered and its polls run, the last poll
    // answered as any request is.
    static constexpr auto kCardMayCreditFor = kCardPollsFor + 2 * kServiceAnswersWithin;
    static constexpr auto kOutsidePaymentMayCreditFor = kOutsidePaymentPaidWithin + kServiceMayTakeFor;
    // The longest bound a credit may leave with: a larger figure in the record is damage.
    static constexpr std::chrono::seconds kMostCreditFor{30 * 60};
    static_assert(kCardMayCreditFor <= kMostCreditFor && kOutsidePaymentMayCreditFor <= kMostCreditFor);
    // Entries kept per account, the oldest go first; and accounts kept, the one whose newest
    // entry is oldest goes first.
    static constexpr size_t kMostPerAccount = 8;
    static constexpr size_t kMostAccounts = 8;
    // The bytes kept of a send's name, echo and account (cut where a character starts).
    static constexpr size_t kMostNameBytes = 120;

    // Coins are whole, but the record carries them as decimals.
    static bool sameCoins(double a, double b);

    // Those kept from the last run, made room for by the run's own rule. Sends that were out
    // become untold. Every bound runs on from when its request left, on the wall clock: what can
    // no longer move ends. A damaged or impossible entry is dropped with a log line; one an
    // earlier version wrote loads in the safer state (unknown, never "not charged", its times
    // and its credits' the launch).
    void load();
    // Forgets everything, kept entries too (between tests).
    void clear();

    // An entry leaves now (its `since`). The account's balance as known starts from `balance`,
    // read at `balanceAsOf`, when it has nothing uncounted. A free send from 仓库 has an amount of
    // 0, and leaves the balance as known as it is. `kept` is false when the record could
    // not be written (the home can't be written): the entry is held all the same.
    struct Added {
        uint64_t id;
        bool kept;
    };
    Added add(Entry entry, double balance, lumora::Clock::TimePoint balanceAsOf);
    const Entry* find(uint64_t id) const;
    // Whether what became of the entry is known (it may be held no more): not of one that ended
    // unknown, waived past every evidence or given way to keep the record bounded.
    bool settled(uint64_t id) const;
    // The entry never left (the user kept it back), or a card's watch saw nothing: gone without a trace.
    void withdraw(uint64_t id);

    // The service answered: taken (a known change) or refused. An entry out moves on silently
    // (its screen tells); any other one whose answer differs from what its account heard owes
    // news (owedTo).
    void answered(uint64_t id, bool taken);
    // What a watch that ended told the user of its send.
    enum class Told { Taken, NotCharged, Unknown };
    // Its watch ended. One told its outcome is unknown (its last read never came, say) warns as an
    // unknown does, though no reading held it yet.
    void watched(uint64_t id, Told heard);
    // Its answer was lost: the service may take it until kServiceAnswersWithin from now at most.
    void lost(uint64_t id);
    // Its account left while it was out: told its account later.
    void setAside(uint64_t id);
    // What is owed to the account (a logged-in one) at once: takes and refusals its answer or line
    // told while it was away or after it heard otherwise.
    std::vector<News> owedTo(const std::string& account);
    // A credit's request that leaves now for the account (a lucky box, a purchase's confirmation,
    // a card's order and polls). Until its answer, or `mayCreditFor` after it left, a reading of
    // the account may hold a credit of any amount: none then proves a send was not taken, and
    // whatever it may hold becomes unknown. Kept across a kill until a reading that left after its
    // bound.
    struct Credit {
        uint64_t id = 0;
        std::string account;
        lumora::Clock::TimePoint leftAt;
    };
    Credit creditLeaves(const std::string& account, lumora::Clock::Duration mayCreditFor = kServiceMayTakeFor);
    // Its answer: the coins credited to the account that asked, whoever is logged in now (0 for
    // none). A reading answered after it left may hold them already. One whose answer was lost
    // stays out until its bound.
    void credited(const Credit& credit, double coins);

    // A reading whose request left at `leftAt` and whose answer came at `arrivedAt`.
    std::vector<News> reading(const std::string& account, double coins, lumora::Clock::TimePoint leftAt,
                              lumora::Clock::TimePoint arrivedAt);
    // A reading of the account's 仓库 (the count of each item held, none of one not listed) whose
    // request left at `leftAt` and whose answer came at `arrivedAt`: a send from 仓库 whose item
    // fell by its count from the reading it left on is weighed as a fall its price alone made.
    std::vector<News> storageReading(const std::string& account, const std::map<int, int>& counts,
                                     lumora::Clock::TimePoint leftAt, lumora::Clock::TimePoint arrivedAt);
    // Whether a reading of the account's 仓库 may tell news of a send it has not heard the outcome of.
    bool weighsStorage(const std::string& account) const;
    // A line of the account's in `room`.
    std::vector<News> line(const std::string& account, const void* room, const std::string& echo);
    // No more lines come from `room`: a fall by the price tells of its sends out from now on.
    void roomLeft(const void* room);

    // Whether an entry of the account is out, untold or not charged so far: its balance is read now and then.
    bool has(const std::string& account) const;
    // The account's latest send that warns, which its next paid send names.
    const Entry* warningOf(const std::string& account) const;
    // Every send of the account's that warns.
    std::set<uint64_t> warnings(const std::string& account) const;
    // The user chose to send again all the same: the account's told unknown sends warn no more.
    void warned(const std::string& account);
    // A card not yet settled, by its serial number.
    const Entry* cardOut(const std::string& cardNo) const;

private:
    struct Account {
        std::optional<double> last; // the last reading, or the balance the first entry left on
        lumora::Clock::TimePoint lastAsOf;    // when the last reading's request left
        lumora::Clock::TimePoint lastArrived; // when it came: what left before may be in it
        struct Change {
            lumora::Clock::TimePoint at;     // known from then: every reading that left after holds it
            lumora::Clock::TimePoint leftAt; // its request left: a reading answered after may hold it
            double amount;
            bool maybeInLast = false;   // the last reading may hold it already
            std::optional<Entry> send; // the send whose take it is, named where it may explain a movement
        };
        std::vector<Change> changes; // known since the last reading
        struct CreditOut {
            lumora::Clock::TimePoint leftAt;
            lumora::Clock::Duration mayCreditFor;
            lumora::Clock::TimePoint until() const { return leftAt + mayCreditFor; }
        };
        std::map<uint64_t, CreditOut> creditsOut; // unanswered credits
    };

    // Text as it is kept: valid UTF-8, cut where a character starts.
    static std::string bounded(const std::string& text);
    Entry* entry(uint64_t id);
    // A reading of the account left at `at` or after.
    bool readSince(const std::string& account, lumora::Clock::TimePoint at) const;
    void dropGone();
    void makeRoom(const Entry& entry);
    // It is erased to keep the record bounded: what became of it, if unsettled, is not known.
    void givesWay(const Entry& entry);
    // A waived send whose own line can no longer come may still be proven to have made one weighed.
    bool mayYetBeProven(const Entry& entry);
    // The record's entries, and its credits out (load): each answers whether it read any in an
    // earlier version's form.
    bool loadEntries();
    bool loadCreditsOut();
    void creditOutFrom(const std::string& account, lumora::Clock::TimePoint leftAt, lumora::Clock::Duration mayCreditFor);
    // Its take is known: in the balance as known from now.
    void count(Entry& entry);
    // A change of the account's balance is known now; its request left at `leftAt`. `mayBeHeld`:
    // the last reading may hold it already if it came after that.
    void changeKnown(const std::string& account, double amount, lumora::Clock::TimePoint leftAt, bool mayBeHeld,
                     std::optional<Entry> send);
    // A reading's movement was its amount alone.
    void fell(Entry& entry, std::vector<News>& news);
    // A movement nothing explains may hold it.
    static void mayHold(Entry& entry);
    // The user heard what its state says: it moves on.
    static void told(Entry& entry);
    struct Match {
        bool explained = false;   // exactly one set made the movement
        std::set<uint64_t> named; // entries a message names already
    };
    Match matchMovement(Account& account, const std::string& name, double coins, lumora::Clock::TimePoint leftAt,
                        lumora::Clock::TimePoint arrivedAt, std::vector<News>& news);
    // `ofStorage`: a reading of 仓库, which alone decides a send from 仓库 that has one to weigh.
    void tellUntold(const std::string& account, const Match& match, lumora::Clock::TimePoint leftAt,
                    std::vector<News>& news, bool ofStorage = false);
    // A send from 仓库 leaves: the reading of 仓库 it is weighed against, where one may be.
    void storageLeaves(Entry& entry);
    // Its answer came: the service takes it no later.
    void storageAnswered(const Entry& entry);
    bool keep() const;
    // The owed lines the record keeps, as the entry that stands for each shape and their number,
    // and the latest that a line it does not keep may still come.
    struct LinesOwedKept {
        std::map<uint64_t, size_t> standIns;
        lumora::Clock::TimePoint unkeptUntil = lumora::Clock::TimePoint::min();
    };
    LinesOwedKept linesOwedKept() const;

    std::vector<Entry> m_entries; // oldest first
    std::map<std::string, Account> m_accounts;
    // Per account, the last reading of 仓库, and every send from it this run (made room for or
    // not) with its item, until the service can no longer take it: a reading is a send's to weigh
    // only where none other of its item may be taken after it left.
    struct Storage {
        std::optional<std::map<int, int>> counts;
        lumora::Clock::TimePoint leftAt;
        struct Send {
            int item;
            lumora::Clock::TimePoint until;
        };
        std::map<uint64_t, Send> sends;
    };
    std::map<std::string, Storage> m_storage;
    // Until then a line may be one whose owed entry the last run's record left out: it proves
    // nothing of a send unsettled.
    lumora::Clock::TimePoint m_unkeptLinesUntil = lumora::Clock::TimePoint::min();
    uint64_t m_lastId = 0;
    uint64_t m_lastCredit = 0;
    PaidSendLineMatching m_lines;
    // Entries of this run that ended with what became of them unknown: never taken for settled.
    std::set<uint64_t> m_endedUnknown;
};
