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
#include "service/LuckyBox.h"
#include "service/PaidSend.h"
#include "service/PaidSendEcho.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/PaidSendWatchView.h"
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
    m_sendGiftTotalPrice = 0;
    if (m_curPageIndex != 0) {
        if (m_curSelMyGiftIndex < 0 || size_t(m_curSelMyGiftIndex) >= m_arrMyGift.size())
            return nothingPicked();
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
    if (m_curSelGiftIndex < 0 || size_t(m_curSelGiftIndex) >= gifts.size())
        return nothingPicked();
    const GiftInfo& gift = *gifts[m_curSelGiftIndex];
    if (gift.specialType == GiftInfo::kOneAtATime)
        count = 1;
    // The service decides whether the coins cover the send; the total is only what the
    // statistics event reports, counted in 64 bits so that no price and count wrap round.
    m_sendGiftTotalPrice = static_cast<float>(static_cast<long long>(gift.price) * count);
    startAsyncRequestSendMallGift(gift.giftId, count, receiver, roomId, gift.categoryId);
}

void GiftScrollView::nothingPicked()
{
    showMessage(kPickFirst);
    NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
}

void GiftScrollView::startAsyncRequestSendMallGift(int giftId, int count, const std::optional<std::string>& receiver,
                                                   const std::string& roomId, int categoryId)
{
    m_aivLoadingView->setHidden(false);
    const PaidSend::Request request{
        HttpRequestMethod::packageSendGift(receiver, std::to_string(giftId), count, roomId, false),
        double(m_sendGiftTotalPrice), paid_send_echo::gift(giftId, count),
        paidGiftWhat(GiftMallInfo::sharedInstance().arrGift[m_curSelGiftIndex]->giftName, count),
        categoryId == GiftInfo::kLuckyBoxCategory ? std::optional(roomId) : std::nullopt, PaidSend::whileShown(*this)};
    const bool sent = PaidSend::send(request, [self = self(), roomId, categoryId](const PaidSend::Update& update) {
        self->m_aivLoadingView->setHidden(true); // the request is back; a watch shows on its own
        if (update.kind == PaidSend::Update::Answered)
            return self->mallGiftAnswered(update.reply, update.error, roomId, categoryId);
        self->giftSettled(update, [self, roomId, categoryId](bool taken) {
            if (taken)
                self->mallGiftSent(roomId, categoryId);
        });
    });
    if (!sent) {
        m_aivLoadingView->setHidden(true);
        waitForSendOut();
    }
}

void GiftScrollView::waitForSendOut()
{
    showMessage(PaidSend::stillSettling());
    NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
}

void GiftScrollView::mallGiftAnswered(const std::optional<std::string>& text, const std::optional<Error>& error,
                                      const std::string& roomId, int categoryId)
{
    if (!text) {
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
        startAsyncRequestUserInfo();
        std::string description = error ? error->description() : std::string();
        if (description.find(kShortOfCoins) != std::string::npos)
            showLowBalanceAlert();
        else
            showMessage(serviceFailureText(error));
        return;
    }
    if (!succeeded(text)) {
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
        return;
    }
    mallGiftSent(roomId, categoryId);
}

// The send button stays off while the balance is watched, and the watch shows over the panel. A
// send told taken closes the panel at once: that news goes over the room the panel lies in.
void GiftScrollView::giftSettled(const PaidSend::Update& update, const std::function<void(bool taken)>& settled)
{
    auto d = delegate();
    if (d)
        d->updateCoin();
    UIView& panel = superview() ? *superview() : *this;
    if (update.kind == PaidSend::Update::Confirming) {
        PaidSendWatchView::showOver(panel, update.message);
        return;
    }
    PaidSendWatchView::endOver(panel);
    UIView* room = update.kind == PaidSend::Update::Taken && d ? d->newsHost() : nullptr;
    if (update.kind != PaidSend::Update::Withdrawn)
        LMProgressHUD::showMessageWhereSeen(update.message, room ? *room : panel, {});
    if (update.kind != PaidSend::Update::Taken)
        NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
    settled(update.kind == PaidSend::Update::Taken);
}

void GiftScrollView::mallGiftSent(const std::string& roomId, int categoryId)
{
    RADOzozu::postEvent(kEventName, m_sendGiftTotalPrice);
    m_arrMyGift.clear();
    m_rightTableView->reloadData();
    sendSucceeded(roomId, categoryId);
}

// A gift from 仓库 is a send of the paid-send owner as a bought one is, of no coins: one whose
// answer was lost is told what its line, its answer or 仓库's count read again shows, and the
// next send asks first while it is unknown. Whatever became of it, 仓库's count is read again
// (LUMORA_PAIDSEND_STORAGE_HEARD).
void GiftScrollView::startAsyncRequestSendStorageGift(int giftId, int count, const std::optional<std::string>& receiver,
                                                      const std::string& roomId, int categoryId)
{
    m_aivLoadingView->setHidden(false);
    const PaidSend::Request request{
        HttpRequestMethod::packageUseItemFromStorage(receiver, std::to_string(giftId), count, roomId, false), 0,
        paid_send_echo::gift(giftId, count), paidGiftWhat(m_arrMyGift[m_curSelMyGiftIndex]->giftName, count),
        categoryId == GiftInfo::kLuckyBoxCategory ? std::optional(roomId) : std::nullopt, PaidSend::whileShown(*this),
        PaidSendLedger::Entry::Stock{.item = giftId, .count = count}};
    const bool sent = PaidSend::send(request, [self = self(), roomId, categoryId](const PaidSend::Update& update) {
        self->m_aivLoadingView->setHidden(true);
        if (update.kind == PaidSend::Update::Answered)
            return self->storageGiftAnswered(update.reply, update.error, roomId, categoryId);
        self->giftSettled(update, [self, roomId, categoryId](bool taken) {
            if (taken)
                self->sendSucceeded(roomId, categoryId);
        });
    });
    if (!sent) {
        m_aivLoadingView->setHidden(true);
        waitForSendOut();
    }
}

void GiftScrollView::storageGiftAnswered(const std::optional<std::string>& text, const std::optional<Error>& error,
                                         const std::string& roomId, int categoryId)
{
    if (text && succeeded(text))
        return sendSucceeded(roomId, categoryId);
    NotificationCenter::defaultCenter().postNotificationName(kShowGiftBtn);
    if (!text)
        showMessage(serviceFailureText(error));
}

void GiftScrollView::reloadStorage()
{
    // A read still out may have been served before what was just heard: its answer is dropped.
    ++m_storageRead;
    m_isLoadingMyGift = false;
    m_secondAivLoading->stopAnimating();
    m_storageStale = true;
    // Quiet: what was heard is told already, and a failure would cover it.
    if (m_curPageIndex != 0)
        startAsyncRequestGetStorageList(true);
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
    openLuckyBox(this, roomId, [self = self()] {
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
