#include "account/UserServicesLogic.h"

#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/ServiceReply.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

namespace {

// The service answered with a status other than success (not a reply that was no JSON object).
bool isRefusal(const lumora::Error& error)
{
    return error.domain == kServiceErrorDomain
           && error.description() != ServiceReply::responseFailError().description();
}

} // namespace

void UserServicesLogic::requestDailySigninWithSuccess(Handler success, Handler fail)
{
    AppHttpRequest::httpPostRequestWithBlock(
        nullptr, "", HttpRequestMethod::dailySignIn(),
        [success = std::move(success), fail = std::move(fail)](const std::optional<std::string>& text,
                                                               const std::optional<lumora::Error>& error) {
            if (error) {
                if (isRefusal(*error) && fail)
                    fail();
                return;
            }
            const auto reply = lumora::jsonParse(text.value_or("")).value_or(nullptr);
            const auto* data = reply.is_object() ? lumora::jsonObject(reply, "data") : nullptr;
            UserInfo::sharedInstance().setIsSignin(data && lumora::jsonBool(*data, "isRecord"));
            if (success)
                success();
        });
}
