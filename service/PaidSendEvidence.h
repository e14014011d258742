#pragma once
#include "service/PaidSendLedger.h"

#include <functional>
#include <map>
#include <optional>

// Where the evidence of paid sends and cards arrives: every balance reading of the account
// logged in, the user's own lines in the room he is in, the room he leaves. Each goes through
// the one ledger; what it tells of an entry that a watch speaks for is left to that watch (told
// to it after every piece of evidence), and the rest is told to the user in one alert over
// whatever screen shows; a lucky box whose send it tells taken, or from 仓库 may have been taken
// late, is opened. Main thread only.
namespace paid_send_evidence {

PaidSendLedger& ledger();
// Hears the balance from now on (once is enough).
void hear();

struct Reading {
    double coins; // none in a reading of 仓库
    lumora::Clock::TimePoint asOf;
    bool ofStorage = false;
};
// A watch looks at its entries after every piece of evidence: a reading, or nothing for a line
// or a room left. Each watch is known by its owner.
using Watcher = std::function<void(const std::optional<Reading>&)>;
void watch(const void* owner, Watcher watcher);
void stopWatching(const void* owner);

void line(const void* room, const std::string& echo);
void roomLeft(const void* room);
// The service answered a send no screen waits for: what differs from what its account heard is
// told now if that account is logged in, else at its next reading.
void answered(uint64_t entry, bool taken);
// A credit's request of `account` leaves now (a lucky box, a purchase's confirmation, a card's
// order): until its answer, or until it can no longer credit, no reading of that account proves
// a send was not taken.
PaidSendLedger::Credit creditLeaves(const std::string& account,
                                    lumora::Clock::Duration mayCreditFor = PaidSendLedger::kServiceMayTakeFor);
// Its answer: the coins credited to the account that asked (0 for none), a known change of that
// account's balance; the balance shown, when it is that account's, is stale until read again.
void credited(const PaidSendLedger::Credit& credit, double coins);
// A reading of 仓库 of the account logged in (the count of each item held), whose request left at
// `leftAt`, heard as its answer comes.
void storage(const std::map<int, int>& counts, lumora::Clock::TimePoint leftAt);
// Reads 仓库 for the evidence: for a send from it to leave on or being watched, or one whose news a
// reading of it may tell (after each reading of the balance, while there is one). `done`, when
// given, hears whether a reading of the account logged in came and was told (false for none).
void readStorage(std::function<void(bool heard)> done = {});
// How many times the evidence has told the user something of his sends and cards so far: a send
// that counts them before its reading and after it knows whether that reading told him news.
uint64_t newsTold();
// A send's own screen ended it: the alert of earlier news says what is known of it now.
void sendEnded();
// A send the user chose did not leave, for news told meanwhile: `line` says so beside that news.
void heldBack(const std::string& line);

// At launch: the entries kept from the last run, told by the first reading of their account
// (BalanceLooks reads once that account logs in).
void settleKept();
// Forgets every entry and watch (between tests).
void reset();

} // namespace paid_send_evidence
