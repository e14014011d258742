#include "service/UserInfoRefresh.h"

#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (!user.isLogin)
        return;
    AppHttpRequest::httpPostRequestWithBlock(
        owner, "", HttpRequestMethod::packageGetUserInfo(user.userId),
        [userId = user.userId, refreshed = std::move(refreshed)](const std::optional<std::string>& text,
                                                                 const std::optional<Error>&) {
            const UserInfo& now = UserInfo::sharedInstance();
            if (!now.isLogin || now.userId != userId)
                return;
            auto reply = text ? jsonParse(*text) : std::nullopt;
            const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
            if (!data)
                return;
            HttpResponseParseMethod::fillUserInfo(*data);
            if (refreshed)
                refreshed();
        });
}

void refreshBalanceAfterSpend()
{
    refreshUserInfo(&UserInfo::sharedInstance(), {});
}
