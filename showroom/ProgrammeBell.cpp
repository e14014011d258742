/*
 * Sends the subscribe or unsubscribe request for a programme and turns the answer into handler
 * calls. ring checks the login, then takes the in-flight flag and reports busy; answered tells the
 * outcome, drops the flag and reports the end of busy. The direction and the id of the tap travel
 * with the request, so the answer is matched to the programme it was sent for.
 */
#include "showroom/ProgrammeBell.h"

#include "platform/foundation/NotificationCenter.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>
#include "service/UserInfo.h"

using namespace lumora;

ProgrammeBell::ProgrammeBell(Handlers handlers, bool tellsLimit)
    : m_handlers(std::move(handlers)), m_tellsLimit(tellsLimit)
{
}

void ProgrammeBell::ring(const void* screen, bool subscribed, int showId)
{
    if (!UserInfo::sharedInstance().isLogin) {
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, screen);
        return;
    }
    if (m_isNotiLoading)
        return;
    m_isNotiLoading = true;
    if (m_handlers.busy)
        m_handlers.busy(true);
    const std::string dataId = std::to_string(showId);
    const bool adding = !subscribed;
    const auto para = adding ? HttpRequestMethod::packageAddSubWithStarID(dataId, "1")
                             : HttpRequestMethod::packageDelSubWithStarID(dataId, "1");
    // The callback owns a share of the bell, which so lives until the answer comes; the bell must
    // therefore itself be held by a shared_ptr.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", para,
        [bell = shared_from_this(), adding, showId](const std::optional<std::string>& text,
                                                    const std::optional<Error>& error) {
            bell->answered(adding, showId, text, error);
        });
}

// The transport hands on only replies whose status is 1; any other arrives as an error.
void ProgrammeBell::answered(bool adding, int showId, const std::optional<std::string>& text,
                             const std::optional<Error>& error)
{
    auto say = [&](const std::string& message) {
        if (m_handlers.message)
            m_handlers.message(message);
    };
    const auto reply = jsonParse(text.value_or(""));
    const bool succeeded = !error && reply && jsonInt(*reply, "status") == 1;
    if (!adding) {
        if (succeeded && m_handlers.changed)
            m_handlers.changed(false, showId);
        else if (!succeeded)
            say("取消订阅失败");
    } else if (error || !reply) {
        // An error without a description and a reply that does not parse both get the timeout
        // text.
        const std::string description = error ? error->description() : std::string();
        say(description.empty() ? "网络连接超时！" : description);
    } else if (const int data = jsonInt(*reply, "data"); data == 1) {
        if (m_handlers.changed)
            m_handlers.changed(true, showId);
    } else {
        // With m_tellsLimit, data 2 says "订阅数已满" and 0 says "订阅失败"; without it both say "订阅失败".
        say(m_tellsLimit && data != 0 ? "订阅数已满" : "订阅失败");
    }
    // Dropped only after the handlers above ran: a ring made from inside them is still ignored.
    m_isNotiLoading = false;
    if (m_handlers.busy)
        m_handlers.busy(false);
}
