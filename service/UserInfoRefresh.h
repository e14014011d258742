#pragma once
#include "service/AppHttpRequest.h"

#include <chrono>
#include <functional>
#include <optional>

// Asks the service for the logged-in user's record and copies it into UserInfo, the one balance
// every screen reads (LUMORA_USERINFO_CHANGE is posted when the coins changed), then calls
// `refreshed`. Nothing is asked for a visitor; a failed call, a reply without a `data` object
// and a reply that comes after its user logged out or was replaced change nothing and call
// `failed` (when given) in place of `refreshed`. Every reading goes through BalanceReadings, which
// writes only one that left after the reading written last arrived: a read another reading
// arrived before asks again (a few times at most), so that `refreshed` follows a reading that
// left after it was called.
// `limit`, when given, bounds the read on the main run loop's clock: a read still out then is
// given up, calls `failed`, and its reply, should it come, changes nothing. The limit is a
// perform of `owner`: RunLoop::cancelPerforms(owner) withdraws it as cancelling the owner's
// requests withdraws the read.
void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed,
                     std::function<void()> failed = {}, std::optional<std::chrono::milliseconds> limit = {});

// After a spend or credit that the service confirmed, or a refusal for want of coins: the cached
// balance counts as stale (BalanceReadings) and is asked for again. The request is the user
// record's own, so the screen that spent may close at once.
void refreshBalanceAfterChange();
