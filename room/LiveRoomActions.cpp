// The viewer's actions in a room other than chat: following the star, the free star, the gift
// panel and the recharge hub, and what the tabs and the chat pages ask of the room.
#include "room/LiveViewController.h"

#include "gifts/GiftView.h"
#include "gifts/ServiceFailureText.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "recharge/LMPayByAllViewController.h"
#include "room/LiveTabView.h"
#include "room/RoomChat.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/HttpResponseParseMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/CommonAnimation.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// A reply dictionary whose `status` reads as 1.
bool succeeded(const nlohmann::json& reply)
{
    // Replies parsed here report success as status 1, while the delegate methods below take status
    // 0 as success. An unparsable reply arrives as JSON null and fails the object test.
    return reply.is_object() && jsonInt(reply, "status") == 1;
}

} // namespace

void LiveViewController::setConcernLook(bool following)
{
    const std::string images = following ? "lumora_concern_canclebtn" : "lumora_concern_btn";
    // The tag is the room's record of whether the star is followed: actionConcernBtn reads it to
    // choose its request. Tag, title and pictures must change together, and the button must
    // already exist.
    m_concernBtn->setTag(following ? 1 : 0);
    m_concernBtn->setTitle(following ? "     已关注" : "     关注", UIControlStateNormal);
    m_concernBtn->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/" + images + "n.png"),
                                     UIControlStateNormal);
    m_concernBtn->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/" + images + "p.png"),
                                     UIControlStateHighlighted);
}

void LiveViewController::actionConcernBtn(UIButton*)
{
    if (!UserInfo::sharedInstance().isLogin) {
        showNotLoginView();
        return;
    }
    // One request at a time: a second tap before the reply would read the old tag and send the
    // same request again.
    if (m_isConcernLoading || !m_concernBtn)
        return;
    m_isConcernLoading = true;
    const bool unfollow = m_concernBtn->tag() == 1;
    const auto para = unfollow ? HttpRequestMethod::packageCancelFollow(m_curItem.userId)
                               : HttpRequestMethod::packageAddFollow(m_curItem.userId);
    std::weak_ptr<LiveViewController> weak = self();
    // The cast to const void* yields the address of the complete object, which is the same
    // whichever base class the call is made through.
    AppHttpRequest::httpPostRequestWithBlock(
        dynamic_cast<const void*>(this), "MServices.php", para,
        [weak, unfollow](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // The request holds only a weak reference, so a slow reply neither keeps a closed room
            // alive nor touches one that is gone.
            auto room = weak.lock();
            if (!room)
                return;
            // Cleared before the error check; otherwise one failed request would leave the button
            // ignoring taps.
            room->m_isConcernLoading = false;
            if (error) {
                room->showMessage(serviceFailureText(error));
                return;
            }
            // The look changes only once the server agrees. With tag 1 at the tap, unfollow is
            // true and the button returns to tag 0. Any other status leaves it as it was.
            if (succeeded(jsonParse(text.value_or("")).value_or(nullptr)))
                room->setConcernLook(!unfollow);
        });
}

void LiveViewController::initConcernStatus()
{
    if (!Reachability::isReachable())
        return;
    std::weak_ptr<LiveViewController> weak = self();
    // Copied now so that the reply can be compared with the star shown when it arrives.
    const std::string starId = m_curItem.userId;
    AppHttpRequest::httpPostRequestWithBlock(
        dynamic_cast<const void*>(this), "MServices.php", HttpRequestMethod::packageGetUserTotalInfo(starId, 0),
        [weak, starId](const std::optional<std::string>& text, const std::optional<Error>& error) {
            auto room = weak.lock();
            // A reply about the star shown before a change of star is of no use.
            if (!room || error || !room->m_concernBtn || room->m_curItem.userId != starId)
                return;
            const auto reply = jsonParse(text.value_or("")).value_or(nullptr);
            // A reply without a data object keeps the present look instead of being read as not
            // followed.
            if (const auto* data = reply.is_object() ? jsonObject(reply, "data") : nullptr)
                room->setConcernLook(jsonBool(*data, "isFollow"));
        });
}

void LiveViewController::clickSendStarButton()
{
    if (!UserInfo::sharedInstance().isLogin) {
        showNotLoginView();
        return;
    }
    // A free star is sent as an ordinary gift with a count of one, so it shares SendGiftFinish
    // with the delegate's other gift results.
    HttpResponseParseMethod::SendGift(m_curItem.userId, kFreeStarGiftId, 1, m_curItem.roomId,
                                      std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void LiveViewController::SendGiftFinish(int32_t status, const std::string& desc)
{
    if (status != 0) {
        showMessage(desc);
        return;
    }
    withViews([](LiveRoomViews& views) { views.startSendStarAnimation(); });
    // The new total is asked from the server instead of adding one locally, since other viewers
    // send stars too. GetStarFinish then shows it.
    HttpResponseParseMethod::GetStar(m_curItem.roomId, std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void LiveViewController::clickSendGiftButton() { showGiftUI(GiftReceiver::of(m_curItem)); }

void LiveViewController::handleGiftShopShouldNotification(const Notification&) { clickSendGiftButton(); }

void LiveViewController::sendGiftToAudience(const AudienceInfo& audience)
{
    // Same panel as the star's gift button, but the receiver is the chosen viewer; the room id
    // still comes from m_curItem.
    showGiftUI({audience.userid, audience.nickname});
}

void LiveViewController::showGiftUI(const GiftReceiver& recipient)
{
    // The panel is sized from and added to the room's view, so that view must be loaded and the
    // visitor must still be in the room.
    if (!isViewLoaded() || m_hasLeft)
        return;
    auto root = view();
    auto panel = GiftView::initWithFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width,
                                                    root->bounds().size.height));
    panel->setM_delegate(std::static_pointer_cast<GiftViewDelegate>(self()));
    panel->setM_recharge_delegate(std::static_pointer_cast<GiftRechargeDelegate>(self()));
    // Receiver, room and both delegates are set before the panel joins the view tree, so it is
    // complete when it slides in.
    panel->updateData(recipient, m_curItem.roomId);
    root->addSubview(panel);
    CommonAnimation::AppearFromBottom(kPanelSlideSeconds, panel, "giftPanel", nullptr, nullptr);
}

void LiveViewController::giftViewRecharge(bool hideStatusBar)
{
    // Remembers the status bar state the gift panel asked for on the room itself; the recharge hub
    // shown over it keeps its own bar visible.
    m_isHideStatusBar = hideStatusBar;
    auto hub = std::make_shared<LMPayByAllViewController>();
    hub->setIsBack(true);
    hub->setIsNeedStatusBarHidden(false);
    presentViewController(hub, true);
}

void LiveViewController::banAudienceSpeak(const AudienceInfo& audience)
{
    // The star's id comes first and the viewer's second; both are user ids, so swapping them would
    // still compile.
    HttpResponseParseMethod::BanChat(m_curItem.userId, audience.userid, m_curItem.roomId, audience.nickname,
                                     std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void LiveViewController::kickoutAudience(const AudienceInfo& audience)
{
    HttpResponseParseMethod::KickoutRoom(m_curItem.userId, audience.userid, m_curItem.roomId, audience.nickname,
                                         std::static_pointer_cast<HttpResponseParseResultDelegate>(self()));
}

void LiveViewController::KickoutRoomFinish(int32_t status, const std::string&)
{
    // The audience list is refreshed only after the server confirms the removal, so a refused one
    // leaves it unchanged.
    if (status == 0)
        withViews([](LiveRoomViews& views) { views.updateAudienceData(); });
}

void LiveViewController::showNotLoginView()
{
    withViews([](LiveRoomViews& views) { views.showNotLoginView(); });
}

void LiveViewController::showBottomView(bool show)
{
    withViews([show](LiveRoomViews& views) { views.showBottomView(show); });
}

void LiveViewController::LiveTabViewDidSelectedAtIndex(LiveTabView*, int index)
{
    // Every tab other than the private chat one counts as not private, so a newly added tab would
    // clear the private selection.
    selectedPrivateMsgBtn(index == LiveTabView::PrivateChat);
}

void LiveViewController::sendChatMsgToAudience(const AudienceInfo& audience) { m_chat->sendChatMsgToAudience(audience); }

void LiveViewController::clickSendChatMessage(const std::string& text, bool isPublic)
{
    m_chat->clickSendChatMessage(text, isPublic);
}

void LiveViewController::sendPublicChatPacket(const std::vector<uint8_t>& packet)
{
    // The tag comes back in chatSessionDidWrite, which clears the input box for this tag only.
    // After leaving, or without a socket, the packet is dropped.
    if (m_clientSocket && !m_isExitRoom)
        m_clientSocket->write(packet, -1, LiveChatSession::kChatTag);
}

void LiveViewController::loadWebChatMessage(bool isPublic, const std::string& message)
{
    withViews([&](LiveRoomViews& views) { views.loadChatMsg(isPublic, message); });
}

void LiveViewController::clearTextViewData()
{
    withViews([](LiveRoomViews& views) { views.clearTextViewData(); });
}

void LiveViewController::updatePrivaterName(const std::string& name)
{
    withViews([&](LiveRoomViews& views) { views.updatePrivaterName(name); });
}

void LiveViewController::selectedPrivateMsgBtn(bool isPrivate)
{
    withViews([isPrivate](LiveRoomViews& views) { views.selectedPrivateMsgBtn(isPrivate); });
}

void LiveViewController::clickPrivateMsgButton(bool showPrivate)
{
    withViews([showPrivate](LiveRoomViews& views) { views.showChatPage(showPrivate); });
}
