#pragma once
#include "service/BalanceReadings.h"
#include "service/JsonRead.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfoRefresh.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// An opened lucky box's answer names the coins it paid back: a credit the cached balance may
// not hold yet, so it is read again, and the next paid send is measured against a balance read
// after it; the paid-send ledger counts it as a known change, not a movement of its sends. An
// answer lost or unreadable may hide such a credit: the balance is stale all the same, and the
// next paid send reads it first. `leftAt` is when the box's request left: a reading answered
// after that may hold the prize already.
inline void countLuckyBoxPrize(const std::optional<std::string>& reply, lumora::Clock::TimePoint leftAt)
{
    auto answer = reply ? lumora::jsonParse(*reply) : std::nullopt;
    const nlohmann::json* data = answer ? lumora::jsonObject(*answer, "data") : nullptr;
    if (!data) {
        BalanceReadings::changeKnown();
        return;
    }
    const double prize = lumora::jsonDouble(*data, "coin");
    if (prize <= 0)
        return;
    paid_send_evidence::credited(prize, leftAt);
    refreshBalanceAfterChange();
}
