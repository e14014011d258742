/*
 * Answers the viewer-list, viewer-count, kick-out and free-vote calls of the service. The list,
 * the count and the presence check all come from audience(), so they agree on who is in a room at
 * the time of the call. It takes the fixture's `data`, replaces the list with the rows
 * everyoneIn() gathers from the sources, and then drops the kicked-out pairs. The mutex guards the
 * kicks and the vote counts; the sources are called before it is taken.
 */
#include "tools/standin/AudienceDesk.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/Patrons.h"

#include <cstdlib>

namespace lumora {

using nlohmann::json;

namespace {

// A viewer-list row for a user: his record's name, photo and levels, or, for a visitor, what
// his chat connection said.
json viewerRow(const std::string& userId, const std::optional<json>& record, const std::string& nickName,
               int richLevel)
{
    // A field the record holds wins even when its value is empty; the fallback serves a missing
    // record or a missing key.
    auto field = [&](const char* name, json fallback) {
        return record && record->contains(name) ? (*record)[name] : fallback;
    };
    return {{"userid", userId},
            {"nickname", field("nickName", nickName)},
            {"userlogo", field("userLogo", "${WEB_ROOT}img/avatar/" + userId + ".png")},
            {"badgeIcon", ""},
            {"medalList", ""},
            {"starlevel", field("starLevel", 0)},
            {"richlevel", field("richLevel", richLevel)},
            {"clanId", 0},
            {"starCard", 0},
            {"shineLevel", 0},
            {"medalValue", 0},
            {"star", 0},
            {"vipLevel", 0},
            {"admin", 0},
            {"cloaking", 0},
            {"isExclusive", false}};
}

// How many patrons sit in a room: none to two, by its number.
constexpr int kPatronsInARoom = 3;

} // namespace

// The handlers capture `this`, so the desk must outlive the calls that `methods` passes on to it.
AudienceDesk::AudienceDesk(ServiceMethods& methods, Sources sources)
    : m_methods(methods)
    , m_sources(std::move(sources))
{
    methods.handle(kViewerList,
                   [this](const MethodCall& call) { return success(audience(textArg(call.args, "roomId"))); });
    methods.handle(kViewerCount,
                   [this](const MethodCall& call) { return success(audienceOf(textArg(call.args, "roomId"))); });
    methods.handle(kKickout, [this](const MethodCall& call) { return kickout(call); });
    methods.handle(kSyncFreeVotes, [this](const MethodCall& call) { return syncFreeVotes(call); });
    methods.handle(kSendFreeVotes, [this](const MethodCall& call) { return sendFreeVote(call); });
}

// Falls back to an empty audience when the fixture has no reply or its `data` is no object, so
// audience() has an object to set fields on.
json AudienceDesk::listed() const
{
    auto reply = m_methods.replyOf(kViewerList);
    if (!reply || !reply->is_object() || !reply->value("data", json()).is_object())
        return {{"count", 0}, {"admin", json::array()}, {"list", json::array()}};
    return (*reply)["data"];
}

// The first row added for a user id wins, so the order of the steps decides both the place and the
// content of a row: star, chat connections, regulars, patrons. Ids are compared as text, so 12 and
// "12" are one user.
std::vector<json> AudienceDesk::everyoneIn(const std::string& roomId, const json& regulars) const
{
    std::vector<json> rows;
    std::set<std::string> listed;
    auto add = [&](json row) {
        if (listed.insert(chatlines::textOf(row.value("userid", json()))).second)
            rows.push_back(std::move(row));
    };
    // A star is listed in his own room only, never in another star's.
    if (auto room = m_sources.room(roomId); room && !room->starUserId.empty())
        add(viewerRow(room->starUserId, m_sources.userRecord(room->starUserId), room->starNickName, 0));
    std::map<std::string, json> regularRows; // a regular who enters keeps his row (his admin mark)
    for (const json& regular : regulars.is_array() ? regulars : json::array())
        if (regular.is_object())
            regularRows.emplace(chatlines::textOf(regular.value("userid", json())), regular);
    // The sessions include closed and refused connections, hence the filter. A user with two
    // connections in the room still gets one row.
    for (const ChatSessionRecord& session : m_sources.chatSessions()) {
        if (!session.open || !session.entered || session.roomId != roomId || session.userId.empty())
            continue;
        auto regular = regularRows.find(session.userId);
        add(regular != regularRows.end() ? regular->second
                                         : viewerRow(session.userId, m_sources.userRecord(session.userId),
                                                     session.nickName, std::atoi(session.richLevel.c_str())));
    }
    // Regulars already added through a chat connection are passed over here, so they keep their
    // place among those who entered.
    for (const json& regular : regulars.is_array() ? regulars : json::array())
        if (regular.is_object())
            add(regular);
    // Room "101" gets 101 % 3 = 2 patrons, numbers 101 and 112; room "102" gets none. An id that
    // doesn't start with a number counts as 0 and gets none either.
    const int number = std::atoi(roomId.c_str());
    for (int i = 0; i < number % kPatronsInARoom; ++i) {
        const patrons::Patron patron = patrons::at(number + i * 11);
        add(viewerRow(patron.userId, patrons::userRecord(patron.userId), patron.nickName, patron.richLevel));
    }
    return rows;
}

json AudienceDesk::audience(const std::string& roomId)
{
    json data = listed();
    // A room that isn't live gets an empty list and count 0, while the other fields of the
    // fixture's `data` stay.
    const std::vector<json> everyone =
        m_sources.isLive(roomId) ? everyoneIn(roomId, data.value("list", json::array())) : std::vector<json>{};
    std::lock_guard lock(m_mutex);
    json present = json::array();
    for (const json& viewer : everyone)
        if (!m_kicked.count({roomId, chatlines::textOf(viewer.value("userid", json()))}))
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
    // Kept in a variable because the loop walks a part of it; before C++23 a temporary would be
    // gone before the first pass.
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

// The first use of a user id stores kFreeVotesAtStart; later uses return the stored count. The
// reference is into the map, so it may be used only while the lock is held.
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

// Starting from 3, three calls succeed and leave 2, 1 and 0; the fourth is refused and changes
// nothing.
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
