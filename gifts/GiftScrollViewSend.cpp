#include "gifts/GiftScrollView.h"

#include "gifts/GiftMallInfo.h"
#include "gifts/LowBalanceAlert.h"
#include "gifts/ServiceFailureText.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIWindow.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/PaidSend.h"
#include "service/UserInfoRefresh.h"
#include "shell/ui/LMProgressHUD.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr const char* kShortOfCoins = "星币不足";

bool succeeded(const std::optional<std::string>& text)
{
    auto reply = text ? jsonParse(*text) : std::nullopt;
    return reply && reply->is_object() && jsonInt(*reply, "status") == 1;
}

} // namespace

void GiftScrollView::sendGift(int count, const std::optional<std::string>& receiver, const std::string& roomId)
{
    if (!Reachability::isReachable()) {
        m_secondAivLoading->stopAnimating();
        showMessage("网络不可用，请检查！");
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
        return;
    }
    if (PaidSend::anySettling()) {
        showMessage(PaidSend::kStillSettling);
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
        return;
    }
    m_sendGiftTotalPrice = 0;
    if (m_curPageIndex != 0) {
        if (m_curSelMyGiftIndex < 0 || size_t(m_curSelMyGiftIndex) >= m_arrMyGift.size()) {
            NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
            return;
        }
        const MyGiftInfo& held = *m_arrMyGift[m_curSelMyGiftIndex];
        if (count < 1 || count > held.number) {
            showMessage("仓库中没有这么多礼物");
            NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
            return;
        }
        startAsyncRequestSendStorageGift(held.giftId, count, receiver, roomId, held.categoryId);
        return;
    }
    const auto& gifts = GiftMallInfo::sharedInstance().arrGift;
    if (m_curSelGiftIndex < 0 || size_t(m_curSelGiftIndex) >= gifts.size()) {
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
        return;
    }
    const GiftInfo& gift = *gifts[m_curSelGiftIndex];
    if (gift.specialType == GiftInfo::kOneAtATime)
        count = 1;
    // The service decides whether the coins cover the send; the total is only what the
    // statistics event reports, counted in 64 bits so that no price and count wrap round.
    m_sendGiftTotalPrice = static_cast<float>(static_cast<long long>(gift.price) * count);
    startAsyncRequestSendMallGift(gift.giftId, count, receiver, roomId, gift.categoryId);
}

void GiftScrollView::startAsyncRequestSendMallGift(int giftId, int count, const std::optional<std::string>& receiver,
                                                   const std::string& roomId, int categoryId)
{
    m_aivLoadingView->setHidden(false);
    const PaidSend spend(m_sendGiftTotalPrice);
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageSendGift(receiver, std::to_string(giftId), count, roomId, false),
        [self = self(), roomId, categoryId, spend](const std::optional<std::string>& text,
                                                   const std::optional<Error>& error) {
            self->m_aivLoadingView->setHidden(true);
            if (!text && error && PaidSend::mayHaveBeenTaken(*error)) {
                // The send button stays off until the balance tells what became of the gift.
                spend.settle(*error, [self, roomId, categoryId](const PaidSend::Settled& settled) {
                    self->mallGiftSettled(settled, roomId, categoryId);
                });
                return;
            }
            if (!text) {
                NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
                self->startAsyncRequestUserInfo();
                std::string description = error ? error->description() : std::string();
                if (description.find(kShortOfCoins) != std::string::npos) {
                    self->showLowBalanceAlert();
                } else {
                    self->showMessage(serviceFailureText(error));
                }
                return;
            }
            if (!succeeded(text)) {
                NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
                return;
            }
            refreshBalanceAfterSpend();
            self->mallGiftSent(roomId, categoryId);
        });
}

void GiftScrollView::mallGiftSettled(const PaidSend::Settled& settled, const std::string& roomId, int categoryId)
{
    if (auto d = delegate())
        d->updateCoin();
    if (settled.outcome == PaidSend::Outcome::Taken) {
        // Over the room, since the panel closes as after any send.
        if (auto w = window())
            LMProgressHUD::showMessage(settled.message, *w, {});
        mallGiftSent(roomId, categoryId);
        return;
    }
    showMessage(settled.message);
    if (settled.mayResend())
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
}

void GiftScrollView::mallGiftSent(const std::string& roomId, int categoryId)
{
    RADOzozu::postEvent(kEventName, m_sendGiftTotalPrice);
    m_arrMyGift.clear();
    m_rightTableView->reloadData();
    sendSucceeded(roomId, categoryId);
}

void GiftScrollView::startAsyncRequestSendStorageGift(int giftId, int count, const std::optional<std::string>& receiver,
                                                      const std::string& roomId, int categoryId)
{
    m_aivLoadingView->setHidden(false);
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageUseItemFromStorage(receiver, std::to_string(giftId), count, roomId, false),
        [self = self(), roomId, categoryId](const std::optional<std::string>& text, const std::optional<Error>& error) {
            self->m_aivLoadingView->setHidden(true);
            if (!text || !succeeded(text)) {
                NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
                if (!text) {
                    self->showMessage(serviceFailureText(error));
                    self->startAsyncRequestUserInfo();
                }
                return;
            }
            self->sendSucceeded(roomId, categoryId);
        });
}

void GiftScrollView::sendSucceeded(const std::string& roomId, int categoryId)
{
    if (categoryId == GiftInfo::kLuckyBoxCategory) {
        startAsyncRequestLuckyBox(roomId);
        return;
    }
    if (auto d = delegate())
        d->dismissView();
}

void GiftScrollView::startAsyncRequestLuckyBox(const std::string& roomId)
{
    AppHttpRequest::httpPostRequestWithBlock(this, "", HttpRequestMethod::packageOpenLuckyBox(roomId),
                                             [self = self()](const std::optional<std::string>&, const std::optional<Error>&) {
                                                 if (auto d = self->delegate())
                                                     d->dismissView();
                                             });
}

void GiftScrollView::showLowBalanceAlert()
{
    ::showLowBalanceAlert(self());
}

void GiftScrollView::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    if (buttonIndex == 1)
        if (auto d = delegate())
            d->showRecharge();
}
