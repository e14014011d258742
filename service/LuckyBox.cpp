#include "service/LuckyBox.h"

#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/PaidSendEvidence.h"
#include "service/UserInfo.h"
#include "service/UserInfoRefresh.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace {

// The answer names the coins the box paid back: a credit of the account that opened it, which
// the cached balance may not hold yet, so it is read again, and the next paid send is measured
// against a balance read after it; the paid-send ledger counts it as a known change, not a
// movement of its sends. An answer lost or unreadable may hide such a credit: the balance is
// stale all the same, the next paid send reads it first, and the credit stays out until the
// service can no longer make it.
void countPrize(const std::optional<std::string>& reply, const PaidSendLedger::Credit& credit)
{
    auto answer = reply ? jsonParse(*reply) : std::nullopt;
    const nlohmann::json* data = answer ? jsonObject(*answer, "data") : nullptr;
    if (!data) {
        BalanceReadings::changeKnown();
        return;
    }
    const double prize = std::max(jsonDouble(*data, "coin"), 0.0);
    paid_send_evidence::credited(credit, prize);
    if (prize > 0)
        refreshBalanceAfterChange();
}

} // namespace

void openLuckyBox(AppHttpRequest::Owner owner, const std::optional<std::string>& roomId, std::function<void()> opened)
{
    // The prize is a credit out from the moment the request leaves: no reading meanwhile proves
    // a paid send was not taken.
    const auto credit = paid_send_evidence::creditLeaves(UserInfo::sharedInstance().userId);
    AppHttpRequest::httpPostRequestWithBlock(
        owner, "", HttpRequestMethod::packageOpenLuckyBox(roomId),
        [credit, opened = std::move(opened)](const std::optional<std::string>& text, const std::optional<Error>&) {
            countPrize(text, credit);
            if (opened)
                opened();
        });
}

std::vector<PaidSendLedger::Entry> luckyBoxesToOpen(const std::vector<PaidSendLedger::News>& news)
{
    std::vector<PaidSendLedger::Entry> boxes;
    for (const auto& n : news) {
        if (n.kind != PaidSendLedger::News::Taken && n.kind != PaidSendLedger::News::MayBeLate)
            continue;
        const PaidSendLedger::Entry& e = n.entries.front();
        if (e.luckyBox && !PaidSendLedger::info(e.state).out)
            boxes.push_back(e);
    }
    return boxes;
}
