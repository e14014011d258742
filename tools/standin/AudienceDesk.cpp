#include "tools/standin/AudienceDesk.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/MethodArgs.h"

namespace lumora {

using nlohmann::json;

AudienceDesk::AudienceDesk(ServiceMethods& methods, RoomIsLive live)
    : m_methods(methods)
    , m_live(std::move(live))
{
    methods.handle(kViewerList,
                   [this](const MethodCall& call) { return success(audience(textArg(call.args, "roomId"))); });
    methods.handle(kViewerCount,
                   [this](const MethodCall& call) { return success(audienceOf(textArg(call.args, "roomId"))); });
    methods.handle(kKickout, [this](const MethodCall& call) { return kickout(call); });
    methods.handle(kSyncFreeVotes, [this](const MethodCall& call) { return syncFreeVotes(call); });
    methods.handle(kSendFreeVotes, [this](const MethodCall& call) { return sendFreeVote(call); });
}

json AudienceDesk::listed() const
{
    auto reply = m_methods.replyOf(kViewerList);
    if (!reply || !reply->is_object() || !reply->value("data", json()).is_object())
        return {{"count", 0}, {"admin", json::array()}, {"list", json::array()}};
    return (*reply)["data"];
}

json AudienceDesk::audience(const std::string& roomId)
{
    json data = listed();
    const json everyone = data.value("list", json::array());
    const bool live = m_live(roomId) && everyone.is_array();
    std::lock_guard lock(m_mutex);
    json present = json::array();
    for (const auto& viewer : live ? everyone : json::array())
        if (viewer.is_object() && !m_kicked.count({roomId, chatlines::textOf(viewer.value("userid", json()))}))
            present.push_back(viewer);
    data["count"] = present.size();
    data["list"] = std::move(present);
    return data;
}

long long AudienceDesk::audienceOf(const std::string& roomId)
{
    return audience(roomId)["count"].get<long long>();
}

bool AudienceDesk::isPresent(const std::string& roomId, const std::string& userId)
{
    const json now = audience(roomId);
    for (const auto& viewer : now["list"])
        if (chatlines::textOf(viewer.value("userid", json())) == userId)
            return true;
    return false;
}

json AudienceDesk::kickout(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    m_kicked.insert({textArg(call.args, "roomId"), textArg(call.args, "toId")});
    return success(true);
}

int& AudienceDesk::freeVotesOf(const std::string& userId)
{
    return m_freeVotes.try_emplace(userId, kFreeVotesAtStart).first->second;
}

void AudienceDesk::setFreeVotes(const std::string& userId, int votes)
{
    std::lock_guard lock(m_mutex);
    freeVotesOf(userId) = votes;
}

json AudienceDesk::syncFreeVotes(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    return success(std::to_string(freeVotesOf(call.uid)));
}

json AudienceDesk::sendFreeVote(const MethodCall& call)
{
    std::lock_guard lock(m_mutex);
    int& votes = freeVotesOf(call.uid);
    if (votes <= 0)
        return refusal(kNoFreeVotes);
    --votes;
    return success(true);
}

} // namespace lumora
