/*
 * Answers the room-information call and looks rooms up by id or by star, from two sources: the
 * fixture reply that fits the call's arguments, and a plain room made up for a star that StarPages
 * lists. A usable fixture wins over the made-up room. Lookups by id read the same reply that the
 * call returns, so the keys in a RoomEntry match those a client was given. Nothing is cached here:
 * each lookup asks for the fixture and the star lists again.
 */
#include "tools/standin/RoomDirectory.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/FixtureReplies.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/StarPages.h"

namespace lumora {
namespace {

constexpr const char* kRoomInformation = "MobileService.RoomService.Live";
constexpr const char* kVisitorIdentity = "MobileService.RoomService.assignVistorInfo";

// Doubles as the test of whether a reply describes a room: only status 1 with an object as `data`
// passes. Missing parts don't fail it; a room without `starDreamPendantInfo` gets 0 votes and an
// empty rank.
std::optional<RoomEntry> entryOf(const std::string& roomId, const nlohmann::json& reply)
{
    if (!reply.is_object() || chatlines::integerOf(reply.value("status", nlohmann::json())) != 1)
        return std::nullopt;
    const auto& data = reply.value("data", nlohmann::json::object());
    if (!data.is_object())
        return std::nullopt;
    // json::value throws on anything but an object, so a section that is absent (null here) must
    // be caught before its field is read.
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

// The room of a listed star: a plain room with no contest, where anyone may chat.
nlohmann::json listedRoom(const std::string& roomId, const nlohmann::json& star)
{
    // The keys and stream name derive from the room id: room 70001 gets "enter-70001", "ext-70001"
    // and "70001.flv". `sokt` and `liveClient` are strings holding JSON text, not nested JSON.
    const std::string userId = textArg(star, "userId");
    return success({{"vipLevel", 0},
                    {"publicTalkLimit", {{"limitType", 1}, {"limitValue", 0}}},
                    {"starData",
                     {{"userId", userId}, {"nickName", star.value("nickName", nlohmann::json())}, {"userLogo", star.value("imgPath", nlohmann::json())}}},
                    {"socketConfig",
                     {{"sokt", "[{\"ip\": \"127.0.0.1\", \"connet\": \"${CHAT_PORT}\"}]"},
                      {"enter", "enter-" + roomId},
                      {"ext", "ext-" + roomId}}},
                    {"liveData",
                     {{"imgPath", "cover/" + userId + ".jpg"},
                      {"getStarNum", 3},
                      {"liveClient", "[\"${WEB_ROOT}live\"]"},
                      {"liveName", roomId + ".flv"},
                      {"lowStr", ""}}}});
}

} // namespace

RoomDirectory::RoomDirectory(ServiceMethods& methods)
    : m_methods(methods)
{
    // The handler captures `this`, so the directory must stay at its address for as long as the
    // call can arrive. The refusal is sent only when there is neither a fixture reply nor a listed
    // star.
    methods.handle(kRoomInformation, [this](const MethodCall& call) {
        return information(call.args).value_or(refusal(StandinBadArgs, "参数错误"));
    });
}

std::optional<nlohmann::json> RoomDirectory::information(const nlohmann::json& args) const
{
    auto fixture = m_methods.replyOf(kRoomInformation);
    auto reply = fixture ? replyForArgs(*fixture, args) : std::nullopt;
    // Only the presence of an entry matters here, so the id is left empty.
    if (reply && entryOf({}, *reply))
        return reply;
    const std::string roomId = textArg(args, "roomId");
    if (auto star = StarPages::starOfRoom(roomId))
        return listedRoom(roomId, *star);
    // With no listed star either, a fixture's own refusal goes back unchanged.
    return reply;
}

std::optional<RoomEntry> RoomDirectory::byId(const std::string& roomId) const
{
    auto reply = information({{"roomId", roomId}});
    return reply ? entryOf(roomId, *reply) : std::nullopt;
}

std::optional<RoomEntry> RoomDirectory::byStar(const std::string& starUserId) const
{
    auto fixture = m_methods.replyOf(kRoomInformation);
    const auto cases = fixture && fixture->is_object() ? fixture->value("cases", nlohmann::json()) : nlohmann::json();
    for (const auto& entry : cases.is_array() ? cases : nlohmann::json::array()) {
        if (!entry.is_object() || !entry.value("args", nlohmann::json()).is_object())
            continue;
        // A case whose arguments give no room id can't be returned as a room, so it is passed over
        // below.
        auto room = entryOf(chatlines::textOf(entry["args"].value("roomId", nlohmann::json())),
                            entry.value("reply", nlohmann::json()));
        if (room && !room->roomId.empty() && room->starUserId == starUserId)
            return room;
    }
    // Going through byId lets a fixture for that room still take precedence over the made-up one.
    if (auto star = StarPages::starOfUser(starUserId))
        return byId(textArg(*star, "roomId"));
    return std::nullopt;
}

bool RoomDirectory::isLive(const std::string& roomId) const
{
    // For a listed star the list's status decides, even if a fixture describes the room; an
    // unlisted room counts as live once it resolves.
    if (auto star = StarPages::starOfRoom(roomId))
        return intArg(*star, "status", 0) == 1;
    return byId(roomId).has_value();
}

std::string RoomDirectory::visitorKey() const
{
    auto reply = m_methods.replyOf(kVisitorIdentity);
    if (!reply || !reply->is_object() || !reply->value("data", nlohmann::json()).is_object())
        return {};
    return chatlines::textOf((*reply)["data"].value("enter", nlohmann::json()));
}

// Edits the reply in place, and only fills an empty key: one already present stays, as in made-up
// rooms. Replies without `data` or `socketConfig` objects are left untouched.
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
