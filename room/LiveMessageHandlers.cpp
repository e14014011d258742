// What the room does with each message of its chat: one handler per command.
#include "room/LiveViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "service/ClientConfig.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/PaidSendEcho.h"
#include "service/PaidSendHeard.h"
#include "service/URLEncoder.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;
using nlohmann::json;

namespace {

// The action numbers belong to their command: 2 means a broadcast in handleGetBroadcast and a
// sealed account in handleGetSealedNumber.
constexpr int kMaintenanceAction = 4;
constexpr int kBroadcastAction = 2;
constexpr int kSealedAction = 2;
constexpr int kBannedError = 611;
constexpr int kTooFastError = 605;

const json* contentOf(const json& message)
{
    // Null when there is no such object, which callers must check. The result must not be used
    // after the message has gone.
    return jsonObject(message, "content");
}

// The sender of a fly screen is a VIP when the line's `ext` says so.
bool isVipSender(const json& message)
{
    auto ext = jsonText(message, "ext");
    if (!ext || ext->empty())
        return false;
    // The text is URL-encoded JSON, so it is decoded before parsing. A decoded {"vipData":{"v":1}}
    // marks a VIP; with "v" at 0 it does not.
    auto decoded = URLEncoder::decode(*ext);
    if (!decoded)
        return false;
    // With exceptions switched off, bad JSON gives a discarded value that is no object, so the
    // sender simply counts as no VIP.
    auto mark = json::parse(*decoded, nullptr, false);
    const json* vip = mark.is_object() ? jsonObject(mark, "vipData") : nullptr;
    return vip && jsonInt(*vip, "v") > 0;
}

} // namespace

void LiveViewController::loadWebChatMessage(bool isPublic, const json& message)
{
    withViews([&](LiveRoomViews& views) {
        // The replace handler substitutes invalid UTF-8; the default one would throw on a chat
        // line with broken bytes.
        views.loadChatMsg(isPublic, message.dump(-1, ' ', false, json::error_handler_t::replace));
    });
}

void LiveViewController::handleGetBroadcast(const json& message)
{
    // Passed to the chat before the content is examined, so a message without usable content still
    // reaches it.
    loadWebChatMessage(true, message);
    const json* content = contentOf(message);
    if (!content)
        return;
    const int action = jsonInt(*content, "actionId");
    if (action == kMaintenanceAction) {
        showLeavingMessage("璐摩网正在维护中，请稍后访问...");
        return;
    }
    // Other actions leave this null and end here, having reached the chat alone.
    const json* data = action == kBroadcastAction ? jsonObject(*content, "data") : nullptr;
    if (!data)
        return;
    BroadcastMessage broadcast;
    broadcast.nickName = jsonTextOr(*data, "nickName");
    broadcast.starNickName = jsonTextOr(*data, "starNickName");
    broadcast.userId = jsonTextOr(*data, "userId");
    broadcast.content = jsonTextOr(*data, "content");
    paid_send_heard::line(broadcast.userId, paid_send_echo::broadcast(broadcast.content));
    withViews([&](LiveRoomViews& views) { views.appendSystemMessage(broadcast); });
}

void LiveViewController::handleSpeakLevel(const json& message)
{
    // Without content the earlier limits stay in force. This message is not passed to the chat.
    const json* content = contentOf(message);
    if (!content)
        return;
    m_curLiveInfo.starLimitValue = jsonInt(*content, "chatlevel");
    m_curLiveInfo.starLimitType = jsonInt(*content, "chatstate");
}

void LiveViewController::handleGetStar(const json& message)
{
    // The message's own content is not read for a total; one is added to the last known number.
    updateStarNumber(m_curLiveInfo.numOfStar + 1);
    loadWebChatMessage(true, message);
}

void LiveViewController::handleGetChatMsg(const json& message)
{
    const json* content = contentOf(message);
    // The misspelt key is the one looked up in the message, so correcting it here would lose the
    // flag. A true value makes the line private; a message without content counts as public.
    loadWebChatMessage(!(content && jsonBool(*content, "issecrect")), message);
}

void LiveViewController::handleGetGift(const json& message)
{
    loadWebChatMessage(true, message);
    const json* content = contentOf(message);
    if (!content)
        return;
    paid_send_heard::gift(*content);
    withViews([&](LiveRoomViews& views) { views.appendGiftMessage(*content); });
}

void LiveViewController::handleGetGlobalGift(const json& message)
{
    loadWebChatMessage(true, message);
    const json* content = contentOf(message);
    // Other types have been passed to the chat and do not enter the top bar.
    if (!content || jsonTextOr(*content, "type") != "GiftsHint")
        return;
    GlobalGiftMessage gift;
    gift.senderName = jsonTextOr(*content, "sendername");
    gift.receiverName = jsonTextOr(*content, "receivername");
    gift.num = jsonInt(*content, "num");
    gift.giftName = jsonTextOr(*content, "giftname");
    gift.giftImageURL = jsonTextOr(*content, "giftimg");
    withViews([&](LiveRoomViews& views) {
        // Requested before the entry is queued, which gives the picture time to load while the
        // entry waits. The message holds only the part of the address after the image host.
        views.prefetchImage(ClientConfig::imageHost() + gift.giftImageURL);
        views.appendSystemMessage(gift);
    });
}

void LiveViewController::handleGetFlyScreen(const json& message)
{
    Log::write("飞屏：" + message.dump(-1, ' ', false, json::error_handler_t::replace));
    loadWebChatMessage(true, message);
    const json* content = contentOf(message);
    if (!content)
        return;
    BroadcastMessage fly;
    fly.nickName = jsonTextOr(*content, "sendername");
    fly.userId = jsonTextOr(*content, "userid");
    fly.content = jsonTextOr(*content, "content");
    fly.userLogo = jsonTextOr(*content, "userlogo");
    // Takes the whole message, because `ext` lies beside `content` and not inside it.
    fly.isVipUser = isVipSender(message);
    paid_send_heard::line(fly.userId, paid_send_echo::flyScreen(fly.content));
    withViews([&](LiveRoomViews& views) {
        // The logo is fetched ahead only for VIP senders that have one.
        if (fly.isVipUser && !fly.userLogo.empty())
            views.prefetchImage(fly.userLogo);
        views.appendFlyScreenMessage(fly);
    });
}

void LiveViewController::handleGetRushSeat(const json& message)
{
    loadWebChatMessage(true, message);
    // Unlike the other handlers, this one goes on without content: the views receive the whole
    // message either way.
    if (const json* content = contentOf(message))
        paid_send_heard::seat(*content);
    withViews([&](LiveRoomViews& views) { views.updateRushSeat(message); });
}

void LiveViewController::handleGetWinning(const json& message)
{
    loadWebChatMessage(true, message);
}

void LiveViewController::handleGetVote(const json& message)
{
    const json* content = contentOf(message);
    // Checked before the chat call, so outside a contest a vote message does not even appear as a
    // line.
    if (!m_curLiveInfo.starDream || !content)
        return;
    // Here actionId is read as text, whereas the broadcast and sealed handlers read it as a
    // number.
    const auto action = jsonText(*content, "actionId");
    if (!action || (*action != "starDreamFreeVote" && *action != "starDreamGiftVote"))
        return;
    loadWebChatMessage(true, message);
    // A missing rank becomes a null value instead of an exception, and the total is still passed
    // on.
    const json rank = content->value("matchZoneRank", json());
    withViews([&](LiveRoomViews& views) { views.updateContestVotes(jsonInt(*content, "totalVotes"), rank); });
}

void LiveViewController::handleGetAgreeVod(const json& message)
{
    loadWebChatMessage(true, message);
    const json* content = contentOf(message);
    if (!content)
        return;
    const std::string wish = jsonTextOr(*content, "wish");
    std::string text = "主播同意了" + jsonTextOr(*content, "nickname") + "点的歌：" + jsonTextOr(*content, "songname");
    // The wish is optional. Nickname A, song B and wish C give "主播同意了A点的歌：B,寄语为：C"; without a wish
    // the text ends after B.
    if (!wish.empty())
        text += ",寄语为：" + wish;
    withViews([&](LiveRoomViews& views) { views.appendVodSongMessage(text); });
}

void LiveViewController::handleGetKicking(const json& message)
{
    loadWebChatMessage(true, message);
    const json* content = contentOf(message);
    const auto& user = UserInfo::sharedInstance();
    // For a visitor the handler ends with the chat line: there is no user ID to compare, and the
    // audience is not refreshed.
    if (!content || !user.isLogin)
        return;
    // The viewer's own ID means leaving the room; anyone else's only refreshes the audience.
    if (jsonTextOr(*content, "userid") == user.userId)
        showLeavingMessage("你已被踢出房间");
    else
        withViews([](LiveRoomViews& views) { views.updateAudienceData(); });
}

void LiveViewController::handleGetClosedRoom(const json&)
{
    showLeavingMessage("该房间已被查封");
}

void LiveViewController::handleGetError(const json& message)
{
    // The number is read from the message itself, not from `content`. Codes other than these two
    // are passed over silently.
    switch (jsonInt(message, "errorno")) {
    case kBannedError: return showMessage("你已经被禁言了！");
    case kTooFastError: return showMessage("您发消息太频繁了！");
    default: return;
    }
}

void LiveViewController::handleGetSealedNumber(const json& message)
{
    const json* content = contentOf(message);
    // Other actions of this command are ignored, so the login is kept.
    if (!content || jsonInt(*content, "actionId") != kSealedAction)
        return;
    // The user record is cleared before the leaving message is shown, so the sealed account is no
    // longer the current one by then.
    UserInfo::sharedInstance().clear();
    showLeavingMessage("您的帐号已经被封");
}

void LiveViewController::handleGetOther(const json& message)
{
    loadWebChatMessage(true, message);
}
