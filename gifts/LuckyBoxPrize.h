#pragma once
#include "service/JsonRead.h"
#include "service/UserInfoRefresh.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// An opened lucky box's answer names the coins it paid back: a credit the cached balance may
// not hold yet, so it is read again, and the next paid send is measured against a balance read
// after it.
inline void countLuckyBoxPrize(const std::optional<std::string>& reply)
{
    auto answer = reply ? lumora::jsonParse(*reply) : std::nullopt;
    const nlohmann::json* data = answer ? lumora::jsonObject(*answer, "data") : nullptr;
    if (!data || lumora::jsonDouble(*data, "coin") <= 0)
        return;
    refreshBalanceAfterChange();
}
