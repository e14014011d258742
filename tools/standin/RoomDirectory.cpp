#include "tools/standin/RoomDirectory.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/FixtureReplies.h"

namespace lumora {
namespace {

constexpr const char* kRoomInformation = "MobileService.RoomService.Live";
constexpr const char* kVisitorIdentity = "MobileService.RoomService.assignVistorInfo";

std::optional<RoomEntry> entryOf(const std::string& roomId, const nlohmann::json& reply)
{
    if (!reply.is_object() || chatlines::integerOf(reply.value("status", nlohmann::json())) != 1)
        return std::nullopt;
    const auto& data = reply.value("data", nlohmann::json::object());
    if (!data.is_object())
        return std::nullopt;
    auto text = [](const nlohmann::json& object, const char* name) {
        return object.is_object() ? chatlines::textOf(object.value(name, nlohmann::json())) : std::string();
    };
    const auto star = data.value("starData", nlohmann::json());
    const auto socket = data.value("socketConfig", nlohmann::json());
    const auto contest = data.value("starDreamPendantInfo", nlohmann::json());
    return RoomEntry{roomId,
                     text(star, "userId"),
                     text(star, "nickName"),
                     text(socket, "enter"),
                     text(socket, "ext"),
                     contest.is_object() ? chatlines::integerOf(contest.value("votes", nlohmann::json())) : 0,
                     text(contest, "matchZoneRank")};
}

} // namespace

std::optional<RoomEntry> RoomDirectory::byId(const std::string& roomId) const
{
    auto fixture = m_methods.replyOf(kRoomInformation);
    if (!fixture)
        return std::nullopt;
    auto reply = replyForArgs(*fixture, {{"roomId", roomId}});
    return reply ? entryOf(roomId, *reply) : std::nullopt;
}

std::optional<RoomEntry> RoomDirectory::byStar(const std::string& starUserId) const
{
    auto fixture = m_methods.replyOf(kRoomInformation);
    if (!fixture || !fixture->is_object() || !fixture->value("cases", nlohmann::json()).is_array())
        return std::nullopt;
    for (const auto& entry : (*fixture)["cases"]) {
        if (!entry.is_object() || !entry.value("args", nlohmann::json()).is_object())
            continue;
        auto room = entryOf(chatlines::textOf(entry["args"].value("roomId", nlohmann::json())),
                            entry.value("reply", nlohmann::json()));
        if (room && !room->roomId.empty() && room->starUserId == starUserId)
            return room;
    }
    return std::nullopt;
}

std::string RoomDirectory::visitorKey() const
{
    auto reply = m_methods.replyOf(kVisitorIdentity);
    if (!reply || !reply->is_object() || !reply->value("data", nlohmann::json()).is_object())
        return {};
    return chatlines::textOf((*reply)["data"].value("enter", nlohmann::json()));
}

void RoomDirectory::giveMemberKey(nlohmann::json& reply, const std::string& key)
{
    if (!reply.is_object() || !reply.value("data", nlohmann::json()).is_object())
        return;
    auto& data = reply["data"];
    if (!data.value("socketConfig", nlohmann::json()).is_object())
        return;
    auto& socket = data["socketConfig"];
    if (chatlines::textOf(socket.value("enter", nlohmann::json())).empty())
        socket["enter"] = key;
}

} // namespace lumora
