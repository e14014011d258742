/*
 * gift and seat each take the sender's id and two numbers from the JSON, build an echo from the
 * numbers, and line passes it on only when the sender is the logged-in user.
 */
#include "service/PaidSendHeard.h"

#include "service/JsonRead.h"
#include "service/PaidSend.h"
#include "service/PaidSendEcho.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace paid_send_heard {

void line(const std::string& senderId, const std::string& echo)
{
    const UserInfo& user = UserInfo::sharedInstance();
    // An empty id matches nobody, even where userId is empty too.
    if (user.isLogin && !senderId.empty() && senderId == user.userId)
        PaidSend::heardInRoom(echo);
}

void gift(const nlohmann::json& content)
{
    line(jsonTextOr(content, "senderid"), paid_send_echo::gift(jsonInt(content, "giftid"), jsonInt(content, "num")));
}

void seat(const nlohmann::json& content)
{
    line(jsonTextOr(content, "robuserid"), paid_send_echo::seat(jsonInt(content, "seatid"), jsonInt(content, "cost")));
}

} // namespace paid_send_heard
