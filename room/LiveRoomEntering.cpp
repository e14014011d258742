// Entering a room: the visitor identity, the room's information, the chat session's enter line
// and the calls its heartbeat makes.
#include "room/LiveViewController.h"

#include "gifts/GiftManager.h"
#include "room/RoomChat.h"
#include "platform/foundation/Clock.h"
#include "service/ClientConfig.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/SocketRequestMethod.h"
#include "service/PaidSend.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

bool hasText(const LiveInfo::Text& text)
{
    // True only for a text that is present and not empty, so callers may dereference it
    // afterwards.
    return text && !text->empty();
}

} // namespace

void LiveViewController::startRequestLive()
{
    withViews([](LiveRoomViews& views) { views.startLoading("视频正在加载中"); });
    auto delegate = std::static_pointer_cast<HttpResponseParseResultDelegate>(self());
    // A logged-in user asks for the room at once. A visitor first needs an assigned identity, and
    // GetAssignVistorFinish then makes the same room request; both paths meet in GetLiveFinish.
    if (UserInfo::sharedInstance().isLogin)
        HttpResponseParseMethod::GetLiveInfo(m_curItem.roomId, delegate);
    else
        HttpResponseParseMethod::GetAssignVistorInfo(m_curItem.roomId, delegate);
    // The gift animations need the gifts' resource list.
    GiftManager::requestGiftResource({});
}

void LiveViewController::GetAssignVistorFinish(int32_t status, const std::string&, const nlohmann::json& dic)
{
    if (status != 0 || m_hasLeft)
        return;
    // Stored before the room is requested, because a visitor's enter packet is built from this id
    // and name.
    m_curLiveInfo.initWithVistorJSONDict(dic);
    HttpResponseParseMethod::GetLiveInfo(m_curItem.roomId, std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void LiveViewController::GetLiveFinish(int32_t status, const std::string& desc, const nlohmann::json& dic)
{
    if (m_hasLeft)
        return;
    if (status != 0) {
        showAlertOnce(desc);
        return;
    }
    initConcernStatus();
    // A name the room was opened with is kept; the reply only fills a missing one. This comes
    // before completeStar, which is given the final name.
    if (m_curItem.nickName.empty()) {
        m_curItem.nickName = jsonTextOr(dic, "nickName");
        withViews([this](LiveRoomViews& views) { views.updatePrivaterName(m_curItem.nickName); });
    }
    m_chat->completeStar(jsonTextOr(dic, "userId"), m_curItem.nickName);
    // userLogo is used as it stands, while imgPath is joined to the image host. With neither, the
    // earlier picture remains.
    if (auto logo = jsonText(dic, "userLogo"))
        m_curItem.starDreamImage = *logo;
    else if (auto imgPath = jsonText(dic, "imgPath"))
        m_curItem.starDreamImage = ClientConfig::imageHost() + *imgPath;
    // The contest's dialogs show the star with the picture just taken.
    const nlohmann::json dream = dic.is_object() ? dic.value("startDreamInfo", nlohmann::json()) : nlohmann::json();
    withViews([&](LiveRoomViews& views) { views.progressStarDreamWithInfo(dream, m_curItem); });
    UserInfo::sharedInstance().vipLevel = jsonInt(dic, "vipLevel");
    // Must precede connectHost and chooseStream: the chat address, the enter packet's fields and
    // the stream addresses are read from here.
    m_curLiveInfo.initWithLiveJSONDict(dic);
    // Set after the parse, so the room id is the one that was requested, whatever the reply held.
    m_curLiveInfo.roomId = m_curItem.roomId;

    // A room without a chat address or port skips only the chat; its counts and its stream still
    // start.
    if (hasText(m_curLiveInfo.chatIp) && m_curLiveInfo.chatPort != 0) {
        withViews([](LiveRoomViews& views) { views.loadWebRequest(); });
        connectHost(*m_curLiveInfo.chatIp, static_cast<int>(m_curLiveInfo.chatPort));
    }
    auto delegate = std::static_pointer_cast<HttpResponseParseResultDelegate>(self());
    HttpResponseParseMethod::GetStar(m_curItem.roomId, delegate);
    HttpResponseParseMethod::GetRoomAudienceNumber(m_curItem.roomId, m_curLiveInfo.starUserId, delegate);
    updateStarNumber(m_curLiveInfo.numOfStar);
    chooseStream();
}

void LiveViewController::chooseStream()
{
    // The low stream wins when both exist. With an empty low address and a filled high one the
    // type becomes 2, matching the numbers of LivePlaybackControl::StreamType.
    if (hasText(m_curLiveInfo.lowPlayUrl))
        m_playStreamType = 1;
    else if (hasText(m_curLiveInfo.playUrl))
        m_playStreamType = 2;
    else
        m_playStreamType = 0;
    if (m_playStreamType != 0) {
        const std::string url = m_playStreamType == 1 ? *m_curLiveInfo.lowPlayUrl : *m_curLiveInfo.playUrl;
        withViews([&](LiveRoomViews& views) { views.startPlay(m_playStreamType, url); });
        return;
    }
    gStarIsLive = false;
    withViews([this](LiveRoomViews& views) { views.setLoadingText(m_isPlayed ? kLiveEndedText : kNotLiveYetText); });
}

void LiveViewController::NetworkUnconnect(const std::string& text)
{
    showAlertOnce(text);
}

void LiveViewController::connectHost(const std::string& host, int port)
{
    if (m_hasLeft || !m_clientSocket)
        return;
    // Cleared before connecting, because sending chat and handling finished writes both do nothing
    // while it is set.
    m_isExitRoom = false;
    m_clientSocket->connectHost(host, port);
}

std::vector<uint8_t> LiveViewController::chatSessionEnterPacket()
{
    // Entered, the room shows the user's own paid lines, which tell a lost send that it went.
    PaidSend::roomListens(this);
    const auto& user = UserInfo::sharedInstance();
    const auto& live = m_curLiveInfo;
    if (user.isLogin)
        return SocketRequestMethod::packageEnterRoom(m_curItem.roomId, live.starUserId, user.userId, user.nickName,
                                                     user.richLevel, live.chatExt, live.chatKey);
    // A visitor enters under the assigned id and name, with level 0 in place of a user's
    // richLevel.
    return SocketRequestMethod::packageEnterRoom(m_curItem.roomId, live.starUserId, live.vistorId, live.vistorName, 0,
                                                 live.chatExt, live.chatKey);
}

void LiveViewController::chatSessionHeartbeat()
{
    auto delegate = std::static_pointer_cast<HttpResponseParseResultDelegate>(self());
    if (m_syncStarTiming && (!m_curLiveInfo.remindDate || Clock::wallNow() >= *m_curLiveInfo.remindDate)) {
        // Lowered while a request is out, so later heartbeats do not repeat it; GetStarFinish
        // raises it again. With no remindDate the first permitted heartbeat asks at once.
        m_syncStarTiming = false;
        HttpResponseParseMethod::GetStar(m_curItem.roomId, delegate);
    }
    HttpResponseParseMethod::GetRoomAudienceNumber(m_curItem.roomId, m_curLiveInfo.starUserId, delegate);
}

void LiveViewController::GetStarFinish(int32_t status, const std::string&, int32_t* num, int32_t* sync)
{
    // A failed sync keeps the count shown and tries again later.
    if (status == 0)
        withViews([&](LiveRoomViews& views) { views.updateGetStarNumber(*num); });
    // sync is read only when status is 0, thanks to the short circuit. A value of -1 gives no
    // time, so the retry interval applies.
    if (status != 0 || *sync == -1)
        m_curLiveInfo.remindDate = Clock::wallNow() + kStarSyncRetry;
    else
        m_curLiveInfo.remindDate = std::chrono::system_clock::time_point(std::chrono::seconds(*sync));
    m_syncStarTiming = true;
}

void LiveViewController::GetRoomAudienceNumberFinish(int32_t status, const std::string&, int32_t* num)
{
    if (status == 0)
        withViews([&](LiveRoomViews& views) { views.updateAudienceNum(*num); });
}

void LiveViewController::chatSessionDidWrite(long tag)
{
    // The input box is cleared only once a chat line has been written, so writes with other tags
    // do not erase what the user is typing.
    if (tag == LiveChatSession::kChatTag && !m_isExitRoom)
        withViews([](LiveRoomViews& views) { views.clearTextViewData(); });
}

void LiveViewController::chatSessionNetworkLost()
{
    // Undoes the roomListens call made on entering, since a disconnected room can no longer show
    // the user's paid lines.
    PaidSend::roomStopsListening(this);
    NetworkUnconnect(kNetworkLostText);
}
