#pragma once
#include "service/AppHttpRequest.h"

#include <chrono>
#include <functional>
#include <optional>

// Asks the service for the logged-in user's record and copies it into UserInfo, the one balance
// every screen reads (LUMORA_USERINFO_CHANGE is posted when the coins changed), then calls
// `refreshed`. Nothing is asked for a visitor; a failed call, a reply without a `data` object
// and a reply that comes after its user logged out or was replaced change nothing and call
// `failed` (when given) in place of `refreshed`. One read is out at a time: those who ask while
// it is out share the next, which leaves once it has arrived (or has been out for two seconds),
// so that `refreshed` follows a reading that left after it was called and reads do not cross
// each other. Every reading goes
// through BalanceReadings, which writes only one that left after the reading written last arrived:
// an asker whose reading is dropped all the same (one that another path's read arrived before)
// shares the next read (a few times at most).
// `limit`, when given, bounds the wait on the main run loop's clock: an asker still waiting then
// is given up and calls `failed`; a read whose every asker was given up changes nothing when its
// reply comes. The limit is a perform of `owner`; withdrawUserInfoReads(owner) withdraws the
// owner's askers with their limits, so that nothing of theirs is called.
void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed,
                     std::function<void()> failed = {}, std::optional<std::chrono::milliseconds> limit = {});

void withdrawUserInfoReads(AppHttpRequest::Owner owner);

// After a spend or credit that the service confirmed, or a refusal for want of coins: the cached
// balance counts as stale (BalanceReadings) and is asked for again. The request is the user
// record's own, so the screen that spent may close at once.
void refreshBalanceAfterChange();
