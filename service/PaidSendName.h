#pragma once
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/Utf16.h"

#include <cstddef>
#include <string>

// The most of what a send is that the user is shown, in UTF-16 units: a name from the service or
// a kept record may be of any length, and every message and question that names it must fit.
inline constexpr size_t kPaidSendWhatShownUnits = 40;

// What a send is as the user is shown it: cut after kPaidSendWhatShownUnits, never inside a
// character, and marked as cut.
inline std::string paidSendWhatShown(const std::string& what)
{
    if (what.empty())
        return "付费发送";
    const size_t cut = lumora::utf8Offset(what, kPaidSendWhatShownUnits);
    return cut == what.size() ? what : what.substr(0, cut) + "…";
}

// How a paid send is named wherever the user is told of it, over any screen and in any room:
// what it is and its price, "广播（500星币）".
inline std::string paidSendName(const std::string& what, double price)
{
    return paidSendWhatShown(what) + "（" + lumora::stringWithFormat("%.0f", price) + "星币）";
}

// What a gift send is: "玫瑰×1".
inline std::string paidGiftWhat(const std::string& giftName, long long count)
{
    return giftName + "×" + std::to_string(count);
}
