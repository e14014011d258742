/*
 * Builds the parameters of the room, chat, gift and song calls. Each method pairs a service method
 * name with its arguments, collected in a ServiceArgs chain, and hands both to signedCall; calls
 * without arguments go to packageUniversalDictionary, and entering a room as a visitor goes to
 * sessionStartingCall. Calls that share their keys take them from the helpers at the top, so a
 * change in a helper reaches each call that uses it. Nothing is sent from here: the result is the
 * parameter list the request code posts.
 */
#include "service/HttpRequestMethod.h"

#include "service/ServiceArgs.h"

using Parameters = HttpRequestMethod::Parameters;

namespace {

// Both keys go through ifNonEmpty, not text as in the other builders, so switching to text could
// change what an empty id sends.
ServiceArgs starAndRoom(const ServiceArgs::Text& starId, const ServiceArgs::Text& room)
{
    ServiceArgs args;
    args.ifNonEmpty("starId", starId).ifNonEmpty("roomId", room);
    return args;
}

// The arguments of banning from chat and of kicking out, which share their keys.
ServiceArgs roomSanction(const ServiceArgs::Text& starId, const ServiceArgs::Text& toId, const ServiceArgs::Text& room,
    int time, const ServiceArgs::Text& toNickName)
{
    // One time argument serves both sanctions. HttpResponseParseMethod passes 300 when banning
    // from chat and 3600 when kicking out.
    ServiceArgs args;
    args.text("starId", starId)
        .text("toId", toId)
        .text("roomId", room)
        .decimal("time", time)
        .text("toNickName", toNickName);
    return args;
}

// Paging uses the key "pageIndex" here, while the star, photo and message lists send "page"; the
// helper therefore does not fit those calls.
ServiceArgs starPage(const ServiceArgs::Text& starId, int page, int size)
{
    ServiceArgs args;
    args.text("starId", starId).decimal("pageIndex", page).decimal("pageSize", size);
    return args;
}

} // namespace

Parameters HttpRequestMethod::packageGetLive(const Text& roomId)
{
    return signedCall("MobileService.RoomService.Live", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageAssignVistorInfo(const Text& roomId)
{
    // Takes the same single argument as packageGetLive but goes through sessionStartingCall, the
    // one builder in this group that does.
    return sessionStartingCall("MobileService.RoomService.assignVistorInfo", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageGetViewerList(const Text& starId, const Text& room)
{
    // GetRoomAudienceNumber uses this list call, not packageGetViewerCount, and reads "count" from
    // its reply.
    return signedCall("MobileService.RoomService.getViewerList", starAndRoom(starId, room));
}

Parameters HttpRequestMethod::packageGetViewerCount(const Text& starId, const Text& room)
{
    return signedCall("MobileService.RoomService.getViewerCount", starAndRoom(starId, room));
}

Parameters HttpRequestMethod::packageGetSeatInfo(const Text& roomId)
{
    return signedCall("MobileService.RoomService.getSeatInfo", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageRobSeat(const Text& roomId, const Text& seatId, uint32_t cost)
{
    // All three values come from the caller; the cost is sent along and not looked up here.
    return signedCall("MobileService.RoomService.robSeat",
        ServiceArgs().text("roomId", roomId).text("seatId", seatId).decimal("cost", cost));
}

Parameters HttpRequestMethod::packageAddRoomBroadcast(const Text& starUserId, const Text& content)
{
    return signedCall("MobileService.RoomService.addRoomBroadcast",
        ServiceArgs().text("starUserId", starUserId).text("content", content));
}

Parameters HttpRequestMethod::packageGetStorageByUserId()
{
    // The call has no arguments of its own, so std::nullopt goes where a ServiceArgs would.
    return packageUniversalDictionary("MobileService.RoomService.getStorageByUserId", std::nullopt);
}

Parameters HttpRequestMethod::packageUseItemFromStorage(
    const Text& toUserId, const Text& itemId, int num, const Text& room, bool isCustom)
{
    // The keys differ from those of packageSendGift: the amount is "num", not "giftNum", and the
    // flag is "iscustomGift", not "isCustom". The two lists cannot be merged into one helper as
    // they stand.
    return signedCall("MobileService.RoomService.useItemFromStorage",
        ServiceArgs()
            .text("toUserId", toUserId)
            .text("itemId", itemId)
            .decimal("num", num)
            .text("roomId", room)
            .flag("iscustomGift", isCustom));
}

Parameters HttpRequestMethod::packageBanChat(
    const Text& starId, const Text& toId, const Text& room, int time, const Text& toNickName)
{
    return signedCall("MobileService.RoomManageService.banChat", roomSanction(starId, toId, room, time, toNickName));
}

Parameters HttpRequestMethod::packageKickoutRoom(
    const Text& starId, const Text& toId, const Text& room, int time, const Text& toNickName)
{
    return signedCall("MobileService.RoomManageService.kickOut", roomSanction(starId, toId, room, time, toNickName));
}

Parameters HttpRequestMethod::packagePrivateChat(
    const Text& toUserId, const Text& content, const Text& room, const Text& toNickName)
{
    // The nickname goes through orEmpty while the other three use text, so an absent nickname is
    // handled on its own terms.
    return signedCall("MobileService.ChatService.privateChat",
        ServiceArgs()
            .text("toUserId", toUserId)
            .text("content", content)
            .text("roomId", room)
            .orEmpty("toNickName", toNickName));
}

Parameters HttpRequestMethod::packageFlyScreen(const Text& toUserId, const Text& room, const Text& content)
{
    return signedCall("MobileService.ChatService.flyScreen",
        ServiceArgs().text("toUserId", toUserId).text("roomId", room).text("content", content));
}

Parameters HttpRequestMethod::packageGetGiftList(const Text& roomId)
{
    return signedCall("MobileService.GiftService.getGiftList", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageGetInterViewGiftList(const Text& roomId)
{
    // The service spells this name getInterviewGiftList, unlike the InterView of the C++ method;
    // the string is what goes out.
    return signedCall("MobileService.GiftService.getInterviewGiftList", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageGetLiveGiftList(const Text& roomId)
{
    return signedCall("MobileService.GiftService.getLiveGiftList", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageGetGiftResource()
{
    return packageUniversalDictionary("MobileService.GiftService.getMGiftRes", std::nullopt);
}

Parameters HttpRequestMethod::packageSendGift(
    const Text& toUserId, const Text& giftId, int num, const Text& room, bool isCustom)
{
    return signedCall("MobileService.GiftService.sendGift",
        ServiceArgs()
            .text("toUserId", toUserId)
            .text("giftId", giftId)
            .decimal("giftNum", num)
            .text("roomId", room)
            .flag("isCustom", isCustom));
}

Parameters HttpRequestMethod::packageOpenLuckyBox(const Text& roomId)
{
    return signedCall("MobileService.GiftService.openLuckyBox", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageSyncGetStar(const Text& roomId)
{
    // GetStar sends this call and reads "dayStarGet" and "nextSyncTime" from the reply.
    return signedCall("MobileService.GiftService.syncStarGet", ServiceArgs().text("roomId", roomId));
}

Parameters HttpRequestMethod::packageChooseSong(
    const Text& starId, const Text& songname, const Text& song, const Text& wish, const Text& singername)
{
    // The argument named song travels under the key "hash", and songname under "songName". All
    // five parameters have the same type, so the compiler will not notice two of them swapped.
    return signedCall("MobileService.SongService.chooseSong",
        ServiceArgs()
            .text("starId", starId)
            .text("songName", songname)
            .text("hash", song)
            .text("wish", wish)
            .text("singerName", singername));
}

Parameters HttpRequestMethod::packageGetSongList(const Text& starId, int page, int size)
{
    return signedCall("MobileService.SongService.getList", starPage(starId, page, size));
}

Parameters HttpRequestMethod::packageGetStarSongList(const Text& starId, int page, int size)
{
    // Same arguments as packageGetSongList; only the service method differs.
    return signedCall("MobileService.SongService.getStarSongList", starPage(starId, page, size));
}
