// What the show room does with the lines of its chat, and the viewer's own chat lines.
#include "showroom/QivLivingStarViewController.h"

#include "gifts/GiftMsgInfo.h"
#include "room/ChatSendRules.h"
#include "room/StarLiveRushSeatView.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/PaidSendHeard.h"
#include "service/SocketRequestMethod.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

using namespace lumora;
using nlohmann::json;

namespace {

constexpr int kTooFastError = 605;

} // namespace

void QivLivingStarViewController::loadWebChatMessage(const json& message)
{
    // The replace handler turns invalid UTF-8 in a chat line into U+FFFD; the default strict
    // handler would make dump throw on it.
    if (m_chatView)
        m_chatView->loadChatMessage(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The limits kept here are the ones the viewer's next line is checked against before sending; a
// message without a content object leaves the former limits in force.
void QivLivingStarViewController::handleSpeakLevel(const json& message)
{
    const json* content = jsonObject(message, "content");
    if (!content)
        return;
    m_curLiveInfo.starLimitValue = jsonInt(*content, "chatlevel");
    m_curLiveInfo.starLimitType = jsonInt(*content, "chatstate");
}

void QivLivingStarViewController::handleGetChatMsg(const json& message)
{
    loadWebChatMessage(message);
}

void QivLivingStarViewController::handleGetGift(const json& message)
{
    loadWebChatMessage(message);
    const json* content = jsonObject(message, "content");
    if (!content)
        return;
    // Told before the queue is looked at, so a paid send learns of its gift even when there is no
    // queue to animate it.
    paid_send_heard::gift(*content);
    if (!m_giftQueue)
        return;
    // A content that yields no gift info has still reached the chat page above, but queues no
    // animation.
    if (const auto gift = GiftMsgInfo::giftMsgInfoWithJsonDictionary(*content))
        m_giftQueue->addSendGiftMessage({gift->giftID, gift->giftCount, gift->sendName});
}

void QivLivingStarViewController::handleGetRushSeat(const json& message)
{
    loadWebChatMessage(message);
    if (const json* content = jsonObject(message, "content"))
        paid_send_heard::seat(*content);
    if (!isViewLoaded())
        return;
    // showRushSeat adds the seat bar under this tag; with none open the cast gives null and the
    // bid goes to the chat page alone.
    if (auto seats = std::dynamic_pointer_cast<StarLiveRushSeatView>(view()->viewWithTag(kRushSeatTag))) {
        seats->setDelegate(std::static_pointer_cast<QivQivLivingStarBottomViewDelegagte>(self()));
        seats->updateSeatWithDictionary(message);
    }
}

void QivLivingStarViewController::handleGetError(const json& message)
{
    // Any other error number is dropped without a message.
    if (jsonInt(message, "errorno") == kTooFastError)
        showMessage("您发消息太频繁了！");
}

void QivLivingStarViewController::handleGetOther(const json& message)
{
    loadWebChatMessage(message);
}

void QivLivingStarViewController::QivLivingStarBottomViewTextViewDidSendText(QivLivingStarBottomView*,
                                                                            const std::string& text)
{
    const auto& user = UserInfo::sharedInstance();
    if (!user.isLogin)
        return showNotLoginView();
    // The verdict comes before the socket is looked at, so a refused line gets its explanation
    // even without a chat session.
    ChatLine line;
    line.text = text;
    line.viewerRichLevel = user.richLevel;
    line.starLimitType = m_curLiveInfo.starLimitType;
    line.starLimitValue = m_curLiveInfo.starLimitValue;
    const ChatSendVerdict verdict = checkChatLine(line);
    if (!verdict.send) {
        if (!verdict.message.empty())
            showMessage(verdict.message);
        return;
    }
    if (!m_clientSocket)
        return;
    // The tag comes back in chatSessionDidWrite, which clears the input bar for this tag alone.
    m_clientSocket->write(SocketRequestMethod::packageSendChatMessage(user.nickName, user.richLevel, "0", "", 0, text, true),
                          -1, LiveChatSession::kChatTag);
}
