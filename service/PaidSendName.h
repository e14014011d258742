#pragma once
#include "platform/foundation/TextFormat.h"
#include "platform/foundation/Utf16.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The most of what a send is that the user is shown, in UTF-16 units: a name from the service or
// a kept record may be of any length, and every message and question that names it must fit.
inline constexpr size_t kPaidSendWhatShownUnits = 40;

// The brackets a send's name may open, each with the one that closes it.
inline constexpr std::pair<std::string_view, std::string_view> kPaidSendBrackets[] = {
    {"《", "》"}, {"〈", "〉"}, {"（", "）"}, {"(", ")"}, {"【", "】"},
    {"[", "]"},   {"「", "」"}, {"『", "』"}, {"“", "”"}, {"‘", "’"},
};

// The closing brackets of those `text` opens and leaves open, innermost first. A bracket's bytes
// never match inside another character, as no UTF-8 sequence starts within one.
inline std::string closersOfOpenBrackets(std::string_view text)
{
    std::vector<std::string_view> open;
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        size_t step = 1;
        for (const auto& [opener, closer] : kPaidSendBrackets) {
            if (rest.starts_with(opener)) {
                open.push_back(closer);
                step = opener.size();
                break;
            }
            if (rest.starts_with(closer)) {
                if (!open.empty() && open.back() == closer)
                    open.pop_back();
                step = closer.size();
                break;
            }
        }
        at += step;
    }
    std::string closers;
    for (auto closer = open.rbegin(); closer != open.rend(); ++closer)
        closers += *closer;
    return closers;
}

// What a send is as the user is shown it: cut after kPaidSendWhatShownUnits, never inside a
// character, and marked as cut; a bracket the kept part opened still closes after the mark,
// "点歌《晚风…》", so that the cut reads as the title's and not as the name's end.
inline std::string paidSendWhatShown(const std::string& what)
{
    if (what.empty())
        return "付费发送";
    const size_t cut = lumora::utf8Offset(what, kPaidSendWhatShownUnits);
    if (cut == what.size())
        return what;
    const std::string kept = what.substr(0, cut);
    return kept + "…" + closersOfOpenBrackets(kept);
}

// Whether a send costs no coins: a gift from 仓库, the user's free stock.
inline bool paidSendIsFree(double price) { return price == 0; }

// How a paid send is named wherever the user is told of it, over any screen and in any room:
// what it is and its price, "广播（500星币）", or where it came from, "玫瑰×1（仓库）".
inline std::string paidSendName(const std::string& what, double price)
{
    return paidSendWhatShown(what) + "（" +
           (paidSendIsFree(price) ? std::string("仓库") : lumora::stringWithFormat("%.0f", price) + "星币") + "）";
}

// What a gift send is: "玫瑰×1".
inline std::string paidGiftWhat(const std::string& giftName, long long count)
{
    return giftName + "×" + std::to_string(count);
}
