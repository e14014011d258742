#pragma once
#include "service/LuckyBox.h"
#include "service/PaidSendLedger.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The paid-send property test's one way into the ledger beside PaidSendFlow: every call the
// evidence, the looks and the relaunch make of it, and what its news tells the user, so that a
// change of its interface is followed here alone. Entries are known by their `what`, which the
// test makes unique.
class LedgerUnderTest {
public:
    using Time = lumora::Clock::TimePoint;
    // The longest the model lets the service take a send after it left.
    static constexpr auto kServiceMayTakeFor = PaidSendLedger::kServiceMayTakeFor;
    // The longest the model lets a room show a send's line after its take.
    static constexpr auto kLineShowsWithin = PaidSendLedger::kLineShowsWithin;

    // What the user is told of an entry.
    struct Told {
        enum Kind { Taken, NotCharged, Unknown, MayBe } kind;
        std::vector<std::string> whats;
        std::vector<std::string> boxesOpened; // the lucky boxes' sends whose boxes the client opens
    };

    LedgerUnderTest() { m_ledger->clear(); }

    // The ledger PaidSendFlow keeps the sends' entries in.
    PaidSendLedger& ledger() { return *m_ledger; }

    // What the answer of a send no screen waits for tells the account logged in, if any.
    std::vector<Told> answeredAway(uint64_t id, bool taken, const std::optional<std::string>& loggedIn)
    {
        m_ledger->answered(id, taken);
        return loggedIn ? told(m_ledger->owedTo(*loggedIn)) : std::vector<Told>{};
    }
    PaidSendLedger::Credit creditLeaves(const std::string& account,
                                        lumora::Clock::Duration mayCreditFor = PaidSendLedger::kServiceMayTakeFor)
    {
        return m_ledger->creditLeaves(account, mayCreditFor);
    }
    void credited(const PaidSendLedger::Credit& credit, double coins) { m_ledger->credited(credit, coins); }
    std::vector<Told> reading(const std::string& account, double coins, Time leftAt)
    {
        return told(m_ledger->reading(account, coins, leftAt, lumora::Clock::now()));
    }
    std::vector<Told> storageReading(const std::string& account, const std::map<int, int>& counts, Time leftAt)
    {
        return told(m_ledger->storageReading(account, counts, leftAt, lumora::Clock::now()));
    }
    // Whether a reading of the account's 仓库 may tell of a send it waits for news of.
    bool weighsStorage(const std::string& account) const { return m_ledger->weighsStorage(account); }
    std::vector<Told> line(const std::string& account, const void* room, const std::string& echo)
    {
        return told(m_ledger->line(account, room, echo));
    }
    void roomLeft(const void* room) { m_ledger->roomLeft(room); }

    // Whether the balance is read now and then for the account.
    bool looksAt(const std::string& account) const { return m_ledger->has(account); }
    std::optional<std::string> warningOf(const std::string& account) const
    {
        const PaidSendLedger::Entry* entry = m_ledger->warningOf(account);
        return entry ? std::optional(entry->what) : std::nullopt;
    }
    void warned(const std::string& account) { m_ledger->warned(account); }

    // The run ended: the next one starts from the kept record.
    void relaunch()
    {
        m_ledger = std::make_unique<PaidSendLedger>();
        m_ledger->load();
    }

private:
    // Each piece of news as the user reads it: news of an entry still out is its watch's to tell.
    static std::vector<Told> told(const std::vector<PaidSendLedger::News>& news)
    {
        std::vector<Told> told;
        for (const auto& n : news) {
            using Kind = PaidSendLedger::News::Kind;
            const bool mayBe = n.kind == Kind::MayBe || n.kind == Kind::MayBeLine;
            std::vector<std::string> boxes;
            for (const auto& e : luckyBoxesToOpen({n}))
                boxes.push_back(e.what);
            if (!mayBe && PaidSendLedger::info(n.entries.front().state).out)
                continue;
            // "May have been taken late" tells nothing as certain, as "one of these may" does not.
            Told t{n.kind == Kind::Taken                                  ? Told::Taken
                   : n.kind == Kind::NotCharged                           ? Told::NotCharged
                   : mayBe || n.kind == Kind::MayBeLate                 ? Told::MayBe
                                                                          : Told::Unknown,
                   {},
                   std::move(boxes)};
            for (const auto& e : n.entries)
                t.whats.push_back(e.what);
            told.push_back(std::move(t));
        }
        return told;
    }

    std::unique_ptr<PaidSendLedger> m_ledger = std::make_unique<PaidSendLedger>();
};
