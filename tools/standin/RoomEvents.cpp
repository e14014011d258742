/*
 * Turns an answered service call into the chat line its room hears, or into nothing when the
 * method has none. Account records, the room directory and the gift catalogue supply names and
 * pictures that the arguments lack, and a chain of tests on the method name picks the layout.
 * Branches other than private chat fill one shared line, which the end of the method gives its
 * room id and marks; a private chat returns early with a line of its own. The running vote totals
 * are the only state kept between calls.
 */
#include "tools/standin/RoomEvents.h"

#include "tools/standin/ChatLines.h"
#include "tools/standin/MethodArgs.h"
#include "tools/standin/GiftCatalogue.h"

namespace lumora {
namespace {

using nlohmann::json;
using chatlines::integerOf;
using chatlines::textOf;

constexpr long long kFreeStarGift = 100000000;

} // namespace

// The user's record, empty when the service knows nobody by that id.
json RoomEvents::userOf(const std::string& userId) const
{
    return m_accounts.userRecord(userId).value_or(json::object());
}

std::optional<RoomEvent> RoomEvents::eventOf(const AnsweredCall& call, const FixtureMarks& marks)
{
    const json& args = call.args;
    json sender = userOf(call.uid);
    // A caller without a record gets a guest name made from the id: uid 42 becomes 游客42.
    const std::string senderName = sender.empty() ? "游客" + call.uid : textArg(sender, "nickName");
    // Not const, because the broadcast and free vote calls name a star instead, and their branch
    // puts that star's room here.
    std::string roomId = textArg(args, "roomId");
    json line;

    // The room's own star is named from the room entry; the account record is asked when the
    // receiver is someone else or the room is unknown.
    auto receiverName = [&](const std::string& userId) {
        auto room = m_rooms.byId(roomId);
        return room && room->starUserId == userId ? room->starNickName : textArg(userOf(userId), "nickName");
    };
    // Serves sent gifts and storage items, whose arguments name the id and the count differently.
    // The gift's name, picture and special type come from the room's catalogue, not from the call.
    auto giftLine = [&](long long giftId, long long count) {
        json gift = catalogueGift(m_methods, roomId, giftId);
        return json{{"cmd", 601},
                    {"content",
                     {{"giftid", giftId},
                      {"num", count},
                      {"giftname", textArg(gift, "name")},
                      {"giftimg", textArg(gift, "imageTrans")},
                      {"specialType", integerOf(gift.value("specialType", json()))},
                      {"senderid", call.uid},
                      {"sendername", senderName},
                      {"receiverid", textArg(args, "toUserId")},
                      {"receivername", receiverName(textArg(args, "toUserId"))}}}};
    };

    if (call.mtd == "MobileService.GiftService.sendGift") {
        // The free star is announced with a count of 1 whatever giftNum says; other gifts carry
        // the count given.
        long long giftId = integerOf(args.value("giftId", json()));
        if (giftId == kFreeStarGift)
            line = {{"cmd", 401},
                    {"content",
                     {{"senderid", call.uid},
                      {"sendername", senderName},
                      {"receiverid", textArg(args, "toUserId")},
                      {"receivername", receiverName(textArg(args, "toUserId"))},
                      {"num", 1}}}};
        else
            line = giftLine(giftId, integerOf(args.value("giftNum", json())));
    } else if (call.mtd == "MobileService.RoomService.useItemFromStorage") {
        line = giftLine(integerOf(args.value("itemId", json())), integerOf(args.value("num", json())));
    } else if (call.mtd == "MobileService.RoomService.robSeat") {
        line = {{"cmd", 606},
                {"content",
                 {{"seatid", integerOf(args.value("seatId", json()))},
                  {"robuserid", call.uid},
                  {"userlogo", textArg(sender, "userLogo")},
                  {"nickname", senderName},
                  {"cost", integerOf(args.value("cost", json()))}}}};
    } else if (call.mtd == "MobileService.ChatService.privateChat") {
        nlohmann::json sent = {{"receiverid", textArg(args, "toUserId")},
                               {"receivername", textArg(args, "toNickName")},
                               {"chatmsg", textArg(args, "content")},
                               {"issecrect", "1"}};
        // This line is built complete with its room, so it bypasses the common ending and needs
        // its own insertMarks. Setting the event's user id limits it to the receiver.
        auto received = chatlines::receivedChat(
            sent, {call.uid, senderName, textOf(sender.value("richLevel", json())), {}}, roomId);
        insertMarks(received, marks);
        return RoomEvent{roomId, std::move(received), textArg(args, "toUserId")};
    } else if (call.mtd == "MobileService.RoomManageService.kickOut") {
        line = {{"cmd", 801},
                {"content", {{"userid", textArg(args, "toId")}, {"nickname", textArg(args, "toNickName")}, {"starid", textArg(args, "starId")}}}};
    } else if (call.mtd == "MobileService.ChatService.flyScreen") {
        line = {{"cmd", 603},
                {"ext", ""},
                {"content",
                 {{"userid", call.uid},
                  {"sendername", senderName},
                  {"userlogo", textArg(sender, "userLogo")},
                  {"receiverid", textArg(args, "toUserId")},
                  {"content", textArg(args, "content")}}}};
    } else if (call.mtd == "MobileService.RoomService.addRoomBroadcast" ||
               call.mtd == "MobileService.StarDream2014Service.sendFreeVotes") {
        // The room is found through its star, and a star without a room yields no event.
        auto room = m_rooms.byStar(textArg(args, "starUserId"));
        if (!room)
            return std::nullopt;
        roomId = room->roomId;
        if (call.mtd == "MobileService.RoomService.addRoomBroadcast") {
            line = {{"cmd", 100},
                    {"content",
                     {{"actionId", 2},
                      {"data",
                       {{"nickName", senderName},
                        {"starNickName", room->starNickName},
                        {"userId", call.uid},
                        {"content", textArg(args, "content")}}}}}};
        } else {
            // The lock covers raising and reading the total, so two votes at once cannot report
            // the same number. try_emplace stores contestVotes only at a star's first vote here
            // and leaves a later total alone: starting from 500, the lines say 501, then 502.
            std::lock_guard lock(m_mutex);
            // The count goes on from the votes the room information gives the star.
            long long votes = ++m_votes.try_emplace(room->starUserId, room->contestVotes).first->second;
            const std::string rank = room->matchZoneRank.empty() ? "1" : room->matchZoneRank;
            line = {{"cmd", 613},
                    {"content", {{"actionId", "starDreamFreeVote"}, {"totalVotes", votes}, {"matchZoneRank", rank}, {"userid", call.uid}, {"nickname", senderName}}}};
        }
    } else {
        return std::nullopt;
    }
    // Without a room id there are no connections to address, so the call yields no event.
    if (roomId.empty())
        return std::nullopt;
    line["roomid"] = roomId;
    insertMarks(line, marks);
    return RoomEvent{roomId, std::move(line), {}};
}

} // namespace lumora
