// Entering the show room: the visitor identity, the room's information, the chat session's
// enter line and the calls its heartbeat makes.
#include "showroom/QivLivingStarViewController.h"

#include "gifts/GiftManager.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/PaidSend.h"
#include "service/SocketRequestMethod.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

bool hasText(const LiveInfo::Text& text)
{
    return text && !text->empty();
}

} // namespace

void QivLivingStarViewController::startRequestLive()
{
    auto delegate = std::static_pointer_cast<HttpResponseParseResultDelegate>(self());
    if (UserInfo::sharedInstance().isLogin)
        HttpResponseParseMethod::GetLiveInfo(m_curItem.roomId, delegate);
    else
        HttpResponseParseMethod::GetAssignVistorInfo(m_curItem.roomId, delegate);
    GiftManager::requestGiftResource({});
}

void QivLivingStarViewController::GetAssignVistorFinish(int32_t status, const std::string&, const nlohmann::json& dic)
{
    if (status != 0 || m_hasLeft)
        return;
    m_curLiveInfo.initWithVistorJSONDict(dic);
    HttpResponseParseMethod::GetLiveInfo(m_curItem.roomId, std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void QivLivingStarViewController::GetLiveFinish(int32_t status, const std::string& desc, const nlohmann::json& dic)
{
    if (m_hasLeft)
        return;
    if (status != 0)
        return showAlertOnce(desc);
    if (m_curItem.nickName.empty())
        m_curItem.nickName = jsonTextOr(dic, "nickName");
    m_curItem.userId = jsonTextOr(dic, "userId");
    if (m_chatView)
        m_chatView->updateStartId(m_curItem.userId);
    UserInfo::sharedInstance().vipLevel = jsonInt(dic, "vipLevel");
    m_curLiveInfo.initWithLiveJSONDict(dic);
    m_curLiveInfo.roomId = m_curItem.roomId;

    if (hasText(m_curLiveInfo.chatIp) && m_curLiveInfo.chatPort != 0) {
        if (m_chatView)
            m_chatView->loadQivWebRequest();
        connectHost(*m_curLiveInfo.chatIp, static_cast<int>(m_curLiveInfo.chatPort));
    }
    // Neither reply is read (the star's income and the audience count are not shown here), but
    // a missing network is reported as for every call of the room.
    auto delegate = std::static_pointer_cast<HttpResponseParseResultDelegate>(self());
    HttpResponseParseMethod::GetStar(m_curItem.roomId, delegate);
    HttpResponseParseMethod::GetRoomAudienceNumber(m_curItem.roomId, m_curLiveInfo.starUserId, delegate);
    startPlayback();
}

void QivLivingStarViewController::startPlayback()
{
    // Without a stream nothing plays and the loading view keeps its first animation.
    if (hasText(m_curLiveInfo.lowPlayUrl) || hasText(m_curLiveInfo.playUrl))
        m_playback->playRoomStreams();
}

void QivLivingStarViewController::NetworkUnconnect(const std::string& text)
{
    showAlertOnce(text);
}

void QivLivingStarViewController::connectHost(const std::string& host, int port)
{
    if (m_hasLeft || !m_clientSocket)
        return;
    m_isExitRoom = false;
    m_clientSocket->connectHost(host, port);
}

std::vector<uint8_t> QivLivingStarViewController::chatSessionEnterPacket()
{
    // Entered, the room shows the user's own gift lines and seat bids, which tell a lost send it went.
    PaidSend::roomListens(this);
    const auto& user = UserInfo::sharedInstance();
    const auto& live = m_curLiveInfo;
    const bool member = user.isLogin;
    return SocketRequestMethod::packageEnterRoom(m_curItem.roomId, live.starUserId,
                                                 member ? LiveInfo::Text(user.userId) : live.vistorId,
                                                 member ? LiveInfo::Text(user.nickName) : live.vistorName,
                                                 member ? user.richLevel : 0, live.chatExt, live.chatKey);
}

void QivLivingStarViewController::chatSessionHeartbeat()
{
    // Only the request's own network check matters: a lost network raises the room's alert.
    HttpResponseParseMethod::GetRoomAudienceNumber(m_curItem.roomId, m_curLiveInfo.starUserId,
                                                   std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void QivLivingStarViewController::chatSessionDidWrite(long tag)
{
    if (tag == LiveChatSession::kChatTag && m_bottomView)
        m_bottomView->clearTextViewData();
}

void QivLivingStarViewController::chatSessionNetworkLost()
{
    PaidSend::roomStopsListening(this);
    NetworkUnconnect(kNetworkLostText);
}
