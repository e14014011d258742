#include "service/UserInfoRefresh.h"

#include "service/BalanceReadings.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed, std::function<void()> failed,
                     std::optional<std::chrono::milliseconds> limit)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin) {
        if (failed)
            failed();
        return;
    }
    auto completion = [userId = user.userId, ticket = BalanceReadings::readLeaving(), refreshed = std::move(refreshed),
                       failed = std::move(failed)](const std::optional<std::string>& text, const std::optional<Error>&) {
        const UserInfo& now = UserInfo::sharedInstance();
        auto reply = text ? jsonParse(*text) : std::nullopt;
        const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
        if (!now.isLogin || now.userId != userId || !data) {
            if (failed)
                failed();
            return;
        }
        HttpResponseParseMethod::fillUserInfo(*data, ticket);
        if (refreshed)
            refreshed();
    };
    AppHttpRequest::httpPostRequestWithBlock(owner, "", HttpRequestMethod::packageGetUserInfo(user.userId), limit,
                                             std::move(completion));
}

void refreshBalanceAfterChange()
{
    BalanceReadings::changeKnown();
    refreshUserInfo(&UserInfo::sharedInstance(), {});
}
