/*
 * Words ledger news for the user as the text of one alert. A news item becomes at most one line
 * with a title of its own; the lines are gathered in `Lines`, which folds them into a single title
 * and a newline-separated message. An alert already told is taken apart again at its newlines to
 * add or drop lines, so a line's place in the message is what ties it to its title and to the
 * sends it may be. Nothing is kept between calls.
 */
#include "service/PaidSendNews.h"

#include "platform/foundation/TextFormat.h"
#include "service/PaidSendName.h"
#include "service/PhoneCardCreditWatch.h"

#include <algorithm>
#include <set>
#include <sstream>

using namespace lumora;

namespace paid_send_news {
namespace {

using News = PaidSendLedger::News;
using Entry = PaidSendLedger::Entry;

constexpr const char* kMayHaveBeenTaken = "之前的发送可能已扣费";
constexpr const char* kMayHaveBeenSent = "之前的发送可能已送出";

std::string nameOf(const Entry& entry)
{
    // A card's amount is the coins it brings, while a send's is the change it makes to the
    // balance, zero or below, so it is negated: -500 is named with a price of 500.
    if (entry.card)
        return cardName(entry.what) + "（" + stringWithFormat("%.0f", entry.amount) + "星币）";
    return paidSendName(entry.what, -entry.amount);
}

} // namespace

std::string cardName(const std::string& cardNo)
{
    // A number of four bytes or fewer is given whole, since the size less 4 would wrap around
    // below zero. "12345678" gives "5678".
    return "尾号" + cardNo.substr(cardNo.size() > 4 ? cardNo.size() - 4 : 0) + "的充值卡";
}

std::string cardCredited(const std::string& cardNo, double coins, double balance)
{
    return stringWithFormat("%s的%.0f星币已到账，当前星币余额：%.2f", cardName(cardNo).c_str(), coins, balance);
}

std::string cardNotSeen(const std::string& cardNo, double balance)
{
    return stringWithFormat("暂未查到%s的星币到账，当前星币余额：%.2f。如有问题请联系客服QQ：%s", cardName(cardNo).c_str(),
                            balance, PhoneCardCreditWatch::kServiceQQ);
}

std::string cardUnknown(const std::string& cardNo, double coins, double balance)
{
    return stringWithFormat("无法确认%s（%.0f星币）是否已到账，当前星币余额：%.2f。如有问题请联系客服QQ：%s",
                            cardName(cardNo).c_str(), coins, balance, PhoneCardCreditWatch::kServiceQQ);
}

namespace {

constexpr const char* kSeveralTitles = "之前发送的结果";

// Lines as they are told, each under its title ("" for one that has none of its own).
struct Lines {
    std::vector<std::string> text, titles;
    std::vector<Told::MayBe> mayBe;

    void add(std::string line, std::string title, std::set<uint64_t> mayBeOf = {})
    {
        // The place is read before the line is pushed, so it is the index this line is about to
        // have: 0 for the first.
        if (!mayBeOf.empty())
            mayBe.push_back({text.size(), std::move(mayBeOf)});
        text.push_back(std::move(line));
        titles.push_back(std::move(title));
    }
    // Under the one title its lines have, else kSeveralTitles; `untitled` where none has one.
    Told told(const std::string& untitled) const
    {
        Told result;
        if (text.empty())
            return result;
        // Repeats and blanks do not count as different titles: A, A and "" give A, while A and B
        // give kSeveralTitles.
        std::set<std::string> all(titles.begin(), titles.end());
        all.erase("");
        result.title = all.empty() ? untitled : all.size() == 1 ? *all.begin() : kSeveralTitles;
        for (const auto& line : text)
            result.message += (result.message.empty() ? "" : "\n") + line;
        result.titles = titles;
        result.mayBe = mayBe;
        return result;
    }
    // The lines of `told`, each with its title and the sends it may be, where `keeps` says so.
    void addFrom(const Told& told, const std::function<bool(const std::set<uint64_t>& mayBe)>& keeps)
    {
        // Places are counted by newline, so a line must hold none itself: one that did would shift
        // the lines after it away from their titles and sends.
        std::istringstream message(told.message);
        size_t at = 0;
        for (std::string line; std::getline(message, line); ++at) {
            const auto named = std::find_if(told.mayBe.begin(), told.mayBe.end(),
                                            [&](const Told::MayBe& m) { return m.line == at; });
            const auto sends = named == told.mayBe.end() ? std::set<uint64_t>{} : named->sends;
            // A Told made from a title and a message alone has no list of titles, so its lines
            // take the alert's. `add` numbers kept lines afresh, which keeps those after a dropped
            // line tied to their sends.
            if (keeps(sends))
                add(line, at < told.titles.size() ? told.titles[at] : told.title, sends);
        }
    }
};

} // namespace

Told joined(const Told& shown, const Told& more)
{
    // Two sends of one name told alike are two lines, as are two room lines that may be either.
    Lines lines;
    for (const Told* told : {&shown, &more})
        lines.addFrom(*told, [](const auto&) { return true; });
    return lines.told(shown.title);
}

Told withoutSettled(const Told& told, const std::function<bool(uint64_t)>& settled)
{
    Lines lines;
    lines.addFrom(told, [&](const std::set<uint64_t>& mayBe) {
        // all_of is true of an empty set, so without the first test the lines that name no sends
        // would be dropped too. A line naming sends 3 and 5 goes only when both are settled.
        return mayBe.empty() || !std::all_of(mayBe.begin(), mayBe.end(), settled);
    });
    return lines.told(told.title);
}

Told told(const std::vector<News>& news)
{
    Lines lines;
    for (const News& n : news) {
        // This stays ahead of the check on `out` below, which looks at the first entry alone and
        // would drop the whole line for it.
        if (n.kind == News::MayBe || n.kind == News::MayBeLine) {
            std::string names;
            std::set<uint64_t> sends;
            for (const Entry& e : n.entries) {
                names += (names.empty() ? "" : "、") + nameOf(e);
                sends.insert(e.id);
            }
            // A line named for one send alone may be another's all the same: one whose own line
            // may still come, or one the last run's record left out.
            const bool oneOrAnother = n.kind == News::MayBeLine && sends.size() == 1;
            const std::string said =
                n.kind == News::MayBe ? stringWithFormat("星币余额变为%.2f，可能是以下其中一项所致：", n.coins) + names +
                                            "。无法确定是哪一项"
                : oneOrAnother ? "直播间显示了您的一次发送，可能是" + names + "，也可能是另一次发送。无法确定"
                               : "直播间显示了您的一次发送，可能是以下其中一项：" + names + "。无法确定是哪一项";
            lines.add(said + "，再次发送前会先提醒您", kMayHaveBeenTaken, sends);
            continue;
        }
        const Entry& e = n.entries.front();
        if (PaidSendLedger::info(e.state).out)
            continue;
        if (e.card) {
            // For a card, each kind but Taken and NotCharged is told as unknown, MayBeLate
            // included, so cards are dealt with before the wording for sends is chosen.
            lines.add(n.kind == News::Taken        ? cardCredited(e.what, e.amount, n.coins)
                            : n.kind == News::NotCharged ? cardNotSeen(e.what, n.coins)
                                                         : cardUnknown(e.what, e.amount, n.coins), PhoneCardCreditWatch::kTitle);
            continue;
        }
        // A gift from 仓库 moves no coins: 仓库's count tells it.
        const bool free = paidSendIsFree(-e.amount);
        if (n.kind == News::MayBeLate) {
            const char* heard = e.state == PaidSendLedger::State::NotCharged ? "目前未扣费" : "发送结果未知";
            const std::string moved = free ? "仓库中的数量变化可能是这次发送迟到的送出"
                                           : "星币余额的变化可能是这次发送迟到的扣费，" +
                                                 stringWithFormat("当前星币余额：%.2f", n.coins);
            lines.add(nameOf(e) + "：此前告知" + heard + "，但" + moved + "，再次发送前会先提醒您",
                      free ? kMayHaveBeenSent : kMayHaveBeenTaken);
        } else if (n.kind == News::Unknown) {
            lines.add(nameOf(e) + "：此前未能确认，发送结果未知，再次发送前会先提醒您", "上次发送的结果");
        } else if (n.kind == News::Taken) {
            lines.add(nameOf(e) + "：此前未能确认的这次发送已成功" + (free ? "" : "，星币已扣除"), "之前的发送已成功");
        } else {
            lines.add(nameOf(e) + (free ? "：此前未能确认，未送出" : "：此前未能确认，目前未扣费"), "上次发送的结果");
        }
    }
    return lines.told("");
}

} // namespace paid_send_news
