/*
 * Loads the show's gifts into the panel and carries a paid send from the balance check to the
 * message that ends it. updateData clears the old list and asks for a new one, whose answer fills
 * the table. sendGift checks the selection and the price, hands the send to PaidSend and closes
 * the panel. Every update of that send passes through sendUpdated first, and then ends in
 * mallGiftAnswered or in a message. Since the panel may be gone by then, messages and the watch go
 * through m_sentFrom, a weak link to the view the panel lay on.
 */
#include "gifts/QivGiftView.h"

#include "gifts/LowBalanceAlert.h"
#include "gifts/ServiceFailureText.h"
#include "service/UserInfoRefresh.h"
#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/LiveInfo.h"
#include "service/LuckyBox.h"
#include "service/PaidSend.h"
#include "service/PaidSendEcho.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LoadingView.h"
#include "shell/ui/PaidSendWatchView.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr const char* kQivNoNetwork = "网络不可用，请检查！";

} // namespace

void QivGiftView::updateData()
{
    // The list, its tiles and the selected index are reset together: the index points into
    // _giftList, so an old one would pick a different gift once the new list is in.
    if (!_giftList.empty()) {
        _giftList.clear();
        _giftItemList.clear();
        _curSelectedItem = -1;
        _giftTableView->reloadData();
    }
    updateCoin();
    startAsyncRequestData();
    // Opened while a send of an earlier panel is watched: the watch stays in sight, over this
    // panel, and no second send is offered until that send has ended (kQivSendEnded).
    if (UIView* host = superview())
        if (auto watch = PaidSendWatchView::over(*host)) {
            host->bringSubviewToFront(watch.get());
            _sendButton->setEnabled(false);
        }
}

// The answer appends to _giftList and does not clear it, so the list has to be empty beforehand;
// updateData sees to that.
void QivGiftView::startAsyncRequestData()
{
    LoadingView::showLoadingViewWithString(*_giftTableView, "正在载入...");
    if (!Reachability::isReachable()) {
        // No answer will come on this path, so the loading view shown above has to be taken down
        // here.
        LoadingView::hideLoadingView(*_giftTableView);
        LoadingView::showHudMessage(*this, kQivNoNetwork);
        return;
    }
    // Two quick calls take the numbers 1 and 2. Answer 1 then finds 2 in m_listGeneration and
    // returns before it touches the loading view, which still belongs to request 2; without this
    // both answers would append and the gifts would show twice.
    const uint64_t generation = ++m_listGeneration;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetInterViewGiftList(LiveInfo::sharedInstance().roomId),
        [self = self(), generation](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (generation != self->m_listGeneration)
                return;
            LoadingView::hideLoadingView(*self->_giftTableView);
            if (!text) {
                LoadingView::showHudMessage(*self, serviceFailureText(error));
                return;
            }
            auto reply = jsonParse(*text);
            const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
            if (!data || !jsonArray(*data, "list"))
                return;
            for (const nlohmann::json* entry : jsonObjects(*data, "list"))
                self->_giftList.push_back(MyGiftInfo::myGiftInfoWithJsonDictionary(*entry));
            self->_giftTableView->reloadData();
        });
}

// Leaves the panel open when nothing is selected, when the coins fall short or when another send
// is out. Past those checks the panel closes, even if the request then stops for want of a
// network.
void QivGiftView::sendGift()
{
    // The index is -1 until a tile is chosen, so the sign is tested before the cast to size_t.
    if (_curSelectedItem < 0 || size_t(_curSelectedItem) >= _giftList.size())
        return;
    const MyGiftInfo& gift = *_giftList[_curSelectedItem];
    const int count = intValue(_numLabel->text());
    // In 64 bits, so that no count and price wrap round.
    const long long price = static_cast<long long>(count) * gift.price;
    // A price equal to the balance passes: with 500 coins, 5 gifts at 100 are sent, while 6 cost
    // 600 and raise the alert.
    if (price > UserInfo::sharedInstance().coin) {
        showLowBalanceAlert(self());
        return;
    }
    // Recorded before the busy check and before dismissSelf, because showSendMessage needs it in
    // both cases and the panel loses its superview when it closes.
    if (superview())
        m_sentFrom = superview()->weak_from_this();
    // The panel closes at once, so a send that is out holds the next one back here.
    if (PaidSend::busy()) {
        // Returns ahead of dismissSelf, so the selection and the count stay for another try.
        showSendMessage(PaidSend::stillSettling());
        return;
    }
    const LiveInfo& live = LiveInfo::sharedInstance();
    startAsyncRequestSendMallGift(gift.giftId, count, live.starUserId, live.roomId, gift.categoryId, double(price));
    dismissSelf();
}

// The client's short message, whose lines wrap: what became of a lost send takes two.
void QivGiftView::showSendMessage(const std::string& text)
{
    if (auto host = m_sentFrom.lock())
        LMProgressHUD::showMessageWhereSeen(text, *host, {});
}

// The panel has closed: the watch shows over the room it was sent from, until the send ends.
void QivGiftView::sendUpdated(const PaidSend::Update& update)
{
    auto host = m_sentFrom.lock();
    if (update.kind == PaidSend::Update::Confirming) {
        updateCoin();
        if (host)
            PaidSendWatchView::showOver(*host, update.message);
        return;
    }
    if (host)
        PaidSendWatchView::endOver(*host);
    // Posted even when the host view has gone, since a panel opened elsewhere may be waiting with
    // its send button disabled.
    NotificationCenter::defaultCenter().postNotificationName(kQivSendEnded);
}

// The selected index must be valid on entry, because the gift's name is read from _giftList
// without a check; sendGift has made that check.
void QivGiftView::startAsyncRequestSendMallGift(int giftId, int num, const std::optional<std::string>& receiver,
                                                const std::optional<std::string>& roomId, int categoryId, double price)
{
    if (!Reachability::isReachable()) {
        LoadingView::hideLoadingView(*_giftTableView);
        showSendMessage(kQivNoNetwork);
        return;
    }
    // The panel closes at once: the room it was sent from waits for the answer, which is news once
    // the user has left it.
    const auto host = m_sentFrom.lock();
    // A lucky box with no room id passes empty text, which still sets it apart from the nullopt of
    // other gifts. If the host view has gone, the panel itself stands in for it.
    const PaidSend::Request request{
        HttpRequestMethod::packageSendGift(receiver, std::to_string(giftId), num, roomId, false), price,
        paid_send_echo::gift(giftId, num), paidGiftWhat(_giftList[_curSelectedItem]->giftName, num),
        categoryId == kLuckyBoxCategory ? std::optional(roomId.value_or("")) : std::nullopt,
        PaidSend::whileShown(host ? *host : *this)};
    // The callback holds a strong reference to the panel, which keeps its members usable after it
    // has left the screen.
    PaidSend::send(request, [self = self(), roomId, categoryId](const PaidSend::Update& update) {
        self->sendUpdated(update);
        if (update.kind == PaidSend::Update::Answered)
            return self->mallGiftAnswered(update.reply, update.error, roomId, categoryId);
        // Confirming already has its watch from sendUpdated, and a withdrawn send ends without a
        // message. The kinds that remain refresh the coins and show their own text.
        if (update.kind == PaidSend::Update::Withdrawn || update.kind == PaidSend::Update::Confirming)
            return;
        self->updateCoin();
        self->showSendMessage(update.message);
        if (update.kind == PaidSend::Update::Taken && categoryId == kLuckyBoxCategory)
            openLuckyBox(self.get(), roomId);
    });
}

void QivGiftView::mallGiftAnswered(const std::optional<std::string>& text, const std::optional<Error>& error,
                                   const std::optional<std::string>& roomId, int categoryId)
{
    // The user info is refreshed after a failure as well as after a success: nothing here
    // subtracts the price locally, so the balance shown depends on that refresh.
    if (!text) {
        showSendMessage(serviceFailureText(error));
        startAsyncRequestUserInfo();
        return;
    }
    auto reply = jsonParse(*text);
    if (!reply || !reply->is_object() || jsonInt(*reply, "status") != 1)
        return;
    startAsyncRequestUserInfo();
    showSendMessage("赠送成功!");
    if (categoryId == kLuckyBoxCategory)
        openLuckyBox(this, roomId);
}

void QivGiftView::startAsyncRequestUserInfo()
{
    refreshUserInfo(this, [self = self()] { self->updateCoin(); });
}
