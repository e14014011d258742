/*
 * Asks the service for the daily sign-in state and stores it in the shared UserInfo before calling
 * success, so that handler can already read it, while an error leaves the stored state alone.
 */
#include "account/UserServicesLogic.h"

#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

void UserServicesLogic::requestDailySigninWithSuccess(Handler success, Handler fail)
{
    AppHttpRequest::httpPostRequestWithBlock(
        nullptr, "", HttpRequestMethod::dailySignIn(),
        [success = std::move(success), fail = std::move(fail)](const std::optional<std::string>& text,
                                                               const std::optional<lumora::Error>& error) {
            if (error) {
                if (ServiceReply::isRefusal(*error) && fail)
                    fail();
                return;
            }
            const auto reply = lumora::jsonParse(text.value_or("")).value_or(nullptr);
            // Without a data object the pointer is null and the flag becomes false; success is
            // still called.
            const auto* data = reply.is_object() ? lumora::jsonObject(reply, "data") : nullptr;
            UserInfo::sharedInstance().setIsSignin(data && lumora::jsonBool(*data, "isRecord"));
            if (success)
                success();
        });
}
