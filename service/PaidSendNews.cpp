#include "service/PaidSendNews.h"

#include "platform/foundation/TextFormat.h"
#include "service/PaidSendName.h"
#include "service/PhoneCardCreditWatch.h"

#include <set>
#include <sstream>

using namespace lumora;

namespace paid_send_news {
namespace {

using News = PaidSendLedger::News;
using Entry = PaidSendLedger::Entry;

constexpr const char* kMayHaveBeenTaken = "之前的发送可能已扣费";

std::string nameOf(const Entry& entry)
{
    if (entry.card)
        return cardName(entry.what) + "（" + stringWithFormat("%.0f", entry.amount) + "星币）";
    return paidSendName(entry.what, -entry.amount);
}

} // namespace

std::string cardName(const std::string& cardNo)
{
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

Told toldIn(const std::vector<std::string>& lines, const std::set<std::string>& titles)
{
    Told result;
    if (lines.empty())
        return result;
    result.title = titles.size() == 1 ? *titles.begin() : kSeveralTitles;
    for (const auto& line : lines)
        result.message += (result.message.empty() ? "" : "\n") + line;
    return result;
}

} // namespace

Told joined(const Told& shown, const Told& more)
{
    // Two sends of one name told alike are two lines, as are two room lines that may be either.
    std::vector<std::string> lines;
    for (const Told& told : {shown, more}) {
        std::istringstream message(told.message);
        for (std::string line; std::getline(message, line);)
            lines.push_back(line);
    }
    std::set<std::string> titles{shown.title};
    if (!more.title.empty())
        titles.insert(more.title);
    return toldIn(lines, titles);
}

Told told(const std::vector<News>& news)
{
    std::vector<std::string> lines;
    std::set<std::string> titles;
    for (const News& n : news) {
        if (n.kind == News::MayBe || n.kind == News::MayBeLine) {
            std::string names;
            for (const Entry& e : n.entries)
                names += (names.empty() ? "" : "、") + nameOf(e);
            const std::string cause = n.kind == News::MayBe
                                          ? stringWithFormat("星币余额变为%.2f，可能是以下其中一项所致：", n.coins)
                                          : std::string("直播间显示了您的一次发送，可能是以下其中一项：");
            lines.push_back(cause + names + "。无法确定是哪一项，再次发送前会先提醒您");
            titles.insert(kMayHaveBeenTaken);
            continue;
        }
        const Entry& e = n.entries.front();
        if (PaidSendLedger::info(e.state).out)
            continue;
        if (e.card) {
            lines.push_back(n.kind == News::Taken        ? cardCredited(e.what, e.amount, n.coins)
                            : n.kind == News::NotCharged ? cardNotSeen(e.what, n.coins)
                                                         : cardUnknown(e.what, e.amount, n.coins));
            titles.insert(PhoneCardCreditWatch::kTitle);
        } else if (n.kind == News::MayBeLate) {
            const char* heard = e.state == PaidSendLedger::State::NotCharged ? "目前未扣费" : "发送结果未知";
            lines.push_back(nameOf(e) + "：此前告知" + heard + "，但星币余额的变化可能是这次发送迟到的扣费，" +
                            stringWithFormat("当前星币余额：%.2f", n.coins) + "，再次发送前会先提醒您");
            titles.insert(kMayHaveBeenTaken);
        } else if (n.kind == News::Unknown) {
            lines.push_back(nameOf(e) + "：此前未能确认，发送结果未知，再次发送前会先提醒您");
            titles.insert("上次发送的结果");
        } else if (n.kind == News::Taken) {
            // A gift from 仓库 moved no coins.
            const bool free = paidSendIsFree(-e.amount);
            lines.push_back(nameOf(e) + "：此前未能确认的这次发送已成功" + (free ? "" : "，星币已扣除"));
            titles.insert("之前的发送已成功");
        } else {
            lines.push_back(nameOf(e) + (paidSendIsFree(-e.amount) ? "：此前未能确认，未送出" : "：此前未能确认，目前未扣费"));
            titles.insert("上次发送的结果");
        }
    }
    return toldIn(lines, titles);
}

} // namespace paid_send_news
