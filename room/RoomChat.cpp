/*
 * Carries the viewer's chat lines out and the chat pages' requests in. A line passes the login,
 * target and rule checks, then goes to the delegate's socket if public or over HTTP if private,
 * with the result coming back to SendPrivateFinish. Prompts from the pages arrive as notifications
 * and either change the target or go to the delegate. The delegate is held weakly and locked for
 * each action, so the chat must work when it is gone.
 */
#include "room/RoomChat.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFormat.h"
#include "room/ChatPagePrompt.h"
#include "room/ChatSendRules.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/SocketRequestMethod.h"
#include "service/UserInfo.h"
#include "shell/ui/JavaScriptAlert.h"

#include <nlohmann/json.hpp>

#include <cmath>

using namespace lumora;

std::shared_ptr<RoomChat> RoomChat::create(std::weak_ptr<RoomChatDelegate> delegate)
{
    // The constructor is private, which rules out make_shared, and the observer is added
    // afterwards because it needs the finished shared pointer.
    std::shared_ptr<RoomChat> chat(new RoomChat(std::move(delegate)));
    NotificationCenter::defaultCenter().addObserver<RoomChat>(
        chat, [](RoomChat& self, const Notification& note) { self.handleJavaScriptMessage(note); },
        JavaScriptPromptNotification);
    return chat;
}

RoomChat::~RoomChat() { NotificationCenter::defaultCenter().removeObserver(this); }

void RoomChat::setStar(const std::string& roomId, const std::string& starUserId, const std::string& starNickName)
{
    m_roomId = roomId;
    m_targets.reset(starUserId, starNickName);
}

// The order of the checks decides what the viewer sees: a guest gets the login overlay before any
// rule about the line is tried. A line refused without a message is dropped silently.
void RoomChat::clickSendChatMessage(const std::string& text, bool isPublic)
{
    auto delegate = m_delegate.lock();
    const UserInfo& viewer = UserInfo::sharedInstance();
    if (!viewer.isLogin) {
        if (delegate)
            delegate->showNotLoginView();
        return;
    }
    const ChatTarget* target = m_targets.selected();
    if (!target)
        return;
    const LiveInfo& room = LiveInfo::sharedInstance();
    const auto verdict = checkChatLine({.text = text,
                                        .isPublic = isPublic,
                                        .viewerRichLevel = viewer.richLevel,
                                        .toEveryone = target->isEveryone(),
                                        .starLimitType = room.starLimitType,
                                        .starLimitValue = room.starLimitValue});
    if (!verdict.send) {
        if (delegate && !verdict.message.empty())
            delegate->showMessage(verdict.message);
        return;
    }
    const int32_t targetRichLevel = target->richLevel.value_or(0);
    if (isPublic) {
        if (delegate)
            delegate->sendPublicChatPacket(SocketRequestMethod::packageSendChatMessage(
                viewer.nickName, viewer.richLevel, target->userId, target->isEveryone() ? "" : target->nickName,
                targetRichLevel, text, true));
        return;
    }
    // Passing this object as the result delegate brings the answer to SendPrivateFinish.
    HttpResponseParseMethod::SendPrivateMsg(target->userId, text, m_roomId, target->nickName, targetRichLevel,
                                            shared_from_this());
}

void RoomChat::clickSelectedNameButton()
{
    // With fewer than two names there is nothing to choose from.
    if (m_targets.arrPrivateName().size() < 2)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->showChatTargets(m_targets);
}

// The index alone picks the target, while the name is just shown on the bar, so the caller must
// pass a pair that belongs together.
void RoomChat::selectPrivateName(const std::string& name, int index)
{
    m_targets.selectPrivateName(index);
    if (auto delegate = m_delegate.lock())
        delegate->updatePrivaterName(name);
}

// The target changes even when the delegate is gone; the bar and the tab view then simply are not
// updated.
void RoomChat::sendChatMsgToAudience(const AudienceInfo& audience)
{
    auto delegate = m_delegate.lock();
    if (delegate)
        delegate->updatePrivaterName(audience.nickname);
    m_targets.chatWith(audience);
    if (delegate) {
        delegate->clickPrivateMsgButton(false);
        delegate->selectedPrivateMsgBtn(false);
    }
}

void RoomChat::SendPrivateFinish(int32_t status, const std::string& desc, const nlohmann::json& dic)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // Here 0 means success. On failure the input is left filled, so the viewer can send the line
    // again.
    if (status != 0) {
        delegate->showMessage(desc);
        return;
    }
    // A line sent before the room changed star belongs to the room left: no copy here.
    if (jsonTextOr(dic, "roomId") != m_roomId)
        return;
    // The copy is built from the answer's fields, not from the current target, which may have
    // changed since the send. The time is floored first because the format rounds: 1700000000.7
    // would otherwise become 1700000001.
    const auto echo = SocketRequestMethod::packagePrivateChatMessage(
        std::string("我"), UserInfo::sharedInstance().richLevel, jsonTextOr(dic, "toUserId"),
        jsonTextOr(dic, "toNickName"), jsonInt(dic, "richlevel"), m_roomId,
        stringWithFormat("%0.f", std::floor(Clock::timeIntervalSince1970())), jsonTextOr(dic, "message"));
    delegate->loadWebChatMessage(false, LumoraChatView::packageSendJS(echo));
    delegate->clearTextViewData();
}

bool RoomChat::isOwnPage(const Notification& notification) const
{
    // Pages already destroyed are skipped, and with no pages set every prompt is refused.
    for (const auto& weak : m_pages)
        if (auto page = weak.lock(); page && page->raisedPrompt(notification))
            return true;
    return false;
}

void RoomChat::handleJavaScriptMessage(const Notification& notification)
{
    const std::string* text = notification.object.value<std::string>();
    if (!text || !isOwnPage(notification))
        return;
    const auto prompt = ChatPagePrompt::parse(*text);
    if (!prompt)
        return;
    const auto user = prompt->user(UserInfo::sharedInstance().userId);
    if (!user)
        return;
    auto delegate = m_delegate.lock();
    // Choosing a target works without a delegate, so this case is tested first. The others need
    // one, and a method name not listed here is ignored.
    if (prompt->method == "chatWith")
        sendChatMsgToAudience(*user);
    else if (!delegate)
        return;
    else if (prompt->method == "goInfo")
        delegate->lookAudienceInfo(*user);
    else if (prompt->method == "sendGift")
        delegate->sendGiftToAudience(*user);
    else if (prompt->method == "banChat")
        delegate->banAudienceSpeak(*user);
    else if (prompt->method == "kickOut")
        delegate->kickoutAudience(*user);
}

void RoomChat::cancelRequests() { HttpResponseParseMethod::cancelAllRequestWithMethod(this, "POST"); }
