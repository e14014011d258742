/*
 * Turns a reply body into a ServiceReply and classifies the errors that come of it. interpret()
 * only fills the value and touches no shared state; renewServerSession() later copies what it
 * found into ServerInfo. An error return leaves the session fields unset, so renewing from a
 * failed reply changes nothing.
 */
#include "service/ServiceReply.h"

#include "platform/net/ErrorTexts.h"
#include "service/JsonRead.h"
#include "service/ServerInfo.h"

#include <nlohmann/json.hpp>

using lumora::Error;
using lumora::unreadableReplyText;

ServiceReply ServiceReply::interpret(std::string_view body, std::string_view tag)
{
    ServiceReply reply;
    auto parsed = lumora::jsonParse(body);
    if (!parsed || !parsed->is_object()) {
        reply.error = responseFailError();
        return reply;
    }
    const nlohmann::json& object = *parsed;
    int32_t status = lumora::jsonInt(object, "status");
    // A missing status does not read as 1, so such a reply is an error too.
    if (status != 1) {
        reply.error = serviceError(status, lumora::jsonText(object, "errorcode"));
        return reply;
    }
    auto sid = lumora::jsonText(object, "sid");
    auto servertime = lumora::jsonText(object, "servertime");
    if (sid && !sid->empty() && servertime && !servertime->empty()) {
        reply.sessionid = std::move(sid);
        reply.servertime = std::move(servertime);
    }
    if (tag == "loginWithUserInfo" || tag == "registerForUserInfo") {
        if (const auto* data = lumora::jsonObject(object, "data")) {
            reply.setsConnectedUser = true;
            reply.connectedUserId = lumora::jsonText(*data, "userId");
        }
    }
    return reply;
}

Error ServiceReply::serviceError(long code, const std::optional<std::string>& description)
{
    Error error{kServiceErrorDomain, code, {}};
    if (description)
        error.userInfo["description"] = *description;
    return error;
}

Error ServiceReply::responseFailError()
{
    return serviceError(0, unreadableReplyText());
}

// Domain and code are not enough: a refusal with status 0 shares both with the unreadable-reply
// error, and only the description tells them apart.
bool ServiceReply::isResponseFail(const Error& error)
{
    const Error garbled = responseFailError();
    return error.domain == garbled.domain && error.code == garbled.code && error.description() == garbled.description();
}

bool ServiceReply::isRefusal(const Error& error) { return error.domain == kServiceErrorDomain && !isResponseFail(error); }

void ServiceReply::renewServerSession() const
{
    ServerInfo& session = ServerInfo::sharedInstance();
    if (sessionid && servertime) {
        session.sessionid = *sessionid;
        session.servertime = *servertime;
    }
    // An absent id is copied as well, so a login reply without `userId` clears the previous user.
    if (setsConnectedUser)
        session.connectedUserId = connectedUserId;
}
