#pragma once
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "service/PaidSendEvidence.h"

#include <string>

namespace lumora::test {

// A broadcast of the account's that left on `balance` and was told "not charged so far": a
// credit the client sees is a known change, which must leave it so.
inline uint64_t leaveANotChargedSend(const std::string& account, double balance)
{
    PaidSendLedger::Entry broadcast;
    broadcast.account = account;
    broadcast.what = "广播";
    broadcast.amount = -500;
    broadcast.since = Clock::now();
    const uint64_t id = paid_send_evidence::ledger().add(broadcast, balance, Clock::now()).id;
    paid_send_evidence::ledger().watched(id, PaidSendLedger::Told::NotCharged);
    return id;
}

// Whether a reading of `coins` a moment later tells nothing and leaves the send not charged;
// the ledger is cleared after.
inline bool stillNotCharged(uint64_t id, const std::string& account, double coins)
{
    auto& ledger = paid_send_evidence::ledger();
    RunLoop::main().advance(seconds(1));
    const bool quiet = ledger.reading(account, coins, Clock::now(), Clock::now()).empty();
    const auto* send = ledger.find(id);
    const bool pending = send && send->state == PaidSendLedger::State::NotCharged;
    ledger.clear();
    return quiet && pending;
}

} // namespace lumora::test
