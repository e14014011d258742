#pragma once
#include "service/BalanceReadings.h"
#include "service/JsonRead.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>

// The box's request leaves now: its prize is a credit out for the user's account until its
// answer, so that no reading meanwhile proves a paid send was not taken.
inline PaidSendLedger::Credit luckyBoxLeaves()
{
    return paid_send_evidence::creditLeaves(UserInfo::sharedInstance().userId);
}

// An opened lucky box's answer names the coins it paid back: a credit of the account that opened
// it, which the cached balance may not hold yet, so it is read again, and the next paid send is
// measured against a balance read after it; the paid-send ledger counts it as a known change, not
// a movement of its sends. An answer lost or unreadable may hide such a credit: the balance is
// stale all the same, the next paid send reads it first, and the credit stays out until the
// service can no longer make it.
inline void countLuckyBoxPrize(const std::optional<std::string>& reply, const PaidSendLedger::Credit& credit)
{
    auto answer = reply ? lumora::jsonParse(*reply) : std::nullopt;
    const nlohmann::json* data = answer ? lumora::jsonObject(*answer, "data") : nullptr;
    if (!data) {
        BalanceReadings::changeKnown();
        return;
    }
    const double prize = std::max(lumora::jsonDouble(*data, "coin"), 0.0);
    paid_send_evidence::credited(credit, prize);
    if (prize > 0)
        refreshBalanceAfterChange();
}
