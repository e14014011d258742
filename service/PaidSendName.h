#pragma once
#include "platform/foundation/TextFormat.h"

#include <string>

// How a paid send is named wherever the user is told of it, over any screen and in any room:
// what it is and its price, "广播（500星币）".
inline std::string paidSendName(const std::string& what, double price)
{
    return (what.empty() ? std::string("付费发送") : what) + "（" + lumora::stringWithFormat("%.0f", price) + "星币）";
}

// What a gift send is: "玫瑰×1".
inline std::string paidGiftWhat(const std::string& giftName, long long count)
{
    return giftName + "×" + std::to_string(count);
}
