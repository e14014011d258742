/*
 * Loads what the gift panel shows: the catalogue for page 0, the user's storage for page 1 and the
 * user's record. Each request checks or uses its answer in a callback that holds the view alive
 * until then, and the two grid reads stop early when there is no network. Storage reads are
 * numbered, so that one overtaken by a newer read changes nothing when it comes back. A failed
 * storage read goes through storageUnread, a good one through followPick, which keeps the pick on
 * the same gift. The login callbacks end in a fresh storage read or in a word to the delegate.
 */
#include "gifts/GiftScrollView.h"

#include "gifts/GiftMallInfo.h"
#include "gifts/ServiceFailureText.h"
#include "service/UserInfoRefresh.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/PaidSendEvidence.h"
#include "service/StorageCounts.h"
#include "service/UserInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace {

constexpr const char* kNoNetwork = "网络不可用，请检查！";


} // namespace

void GiftScrollView::startAsyncRequestGiftList()
{
    m_firstAivLoading->startAnimating();
    if (!Reachability::isReachable()) {
        m_firstAivLoading->stopAnimating();
        showMessage(kNoNetwork);
        return;
    }
    // Set only after the network check, so the flag is true only while a request is out.
    m_isLoadingGift = true;
    // Room and visit are fixed as the request leaves, because m_roomId may name another room by
    // the time the answer comes; addCatalogue gets the pair the answer belongs to.
    const std::string roomId = m_roomId;
    const uint64_t visit = GiftMallInfo::sharedInstance().generation();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetGiftList(roomId),
        [self = self(), roomId, visit](const std::optional<std::string>& text, const std::optional<Error>& error) {
            self->m_firstAivLoading->stopAnimating();
            self->m_isLoadingGift = false;
            GiftMallInfo& mall = GiftMallInfo::sharedInstance();
            auto reply = text ? jsonParse(*text) : std::nullopt;
            const nlohmann::json* data = reply ? jsonObject(*reply, "data") : nullptr;
            const bool filled = data && mall.addCatalogue(*data, roomId, visit);
            // A panel of this visit that was closed while its request ran may have filled the
            // catalogue first; this shop shows it all the same.
            if (filled || (mall.holdsCatalogueOf(self->m_roomId) && self->m_categoryButtons.empty())) {
                self->addCategoryBtnInScrollView();
                self->m_leftTableView->reloadData();
            } else if (!text) {
                self->showMessage(serviceFailureText(error));
            }
        });
}

void GiftScrollView::startAsyncRequestGetStorageList(bool quiet)
{
    m_storageRetryBtn->setHidden(true);
    // Returns before m_storageRead is raised, so an earlier read that is still out stays current
    // and may yet fill the grid.
    if (!Reachability::isReachable())
        return storageUnread(quiet ? std::nullopt : std::optional<std::string>(kNoNetwork));
    m_secondAivLoading->startAnimating();
    m_isLoadingMyGift = true;
    // The pick stays on the gift the user picked, wherever 仓库 now lists it.
    if (m_curSelMyGiftIndex >= 0 && size_t(m_curSelMyGiftIndex) < m_arrMyGift.size())
        m_pickedMyGift = m_arrMyGift[m_curSelMyGiftIndex]->giftId;
    // With read 4 out, a second call makes this 5; answer 4 then finds 5 and returns without
    // touching the spinner, the flag or the list. reloadStorage raises the number for the same
    // effect.
    const uint64_t read = ++m_storageRead;
    // Taken before the request leaves, so the counts are never dated later than the moment the
    // service read them.
    const Clock::TimePoint leftAt = Clock::now();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetStorageByUserId(),
        [self = self(), read, leftAt, quiet](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (read != self->m_storageRead)
                return;
            self->m_secondAivLoading->stopAnimating();
            self->m_isLoadingMyGift = false;
            if (!text)
                return self->storageUnread(quiet ? std::nullopt : std::optional(serviceFailureText(error)));
            auto reply = jsonParse(*text);
            // An answer without a "data" array counts as unread, not as an empty storage, so the
            // list shown survives it.
            if (!reply || !jsonArray(*reply, "data"))
                return self->storageUnread(std::nullopt);
            // 仓库 as the service holds it is evidence of the sends from it.
            if (const auto counts = storageCounts(*reply))
                paid_send_evidence::storage(*counts, leftAt);
            self->m_storageStale = false;
            self->m_arrMyGift.clear();
            auto entries = jsonObjects(*reply, "data");
            for (const auto* entry : entries)
                self->m_arrMyGift.push_back(MyGiftInfo::fromStorageEntry(*entry));
            // Needs the refilled list to search, and comes before the reload so that the grid is
            // redrawn with the pick already settled.
            self->followPick();
            self->m_rightTableView->reloadData();
            if (entries.empty())
                self->showStorageNotice("你的仓库空空如也〜", false);
            else
                self->m_notifyMsgLabel->setHidden(true);
        });
}

// The grid keeps what it showed, and is read again when next shown; one that shows nothing says
// so and reads again when tapped.
void GiftScrollView::storageUnread(const std::optional<std::string>& told)
{
    m_storageStale = true;
    if (told)
        showMessage(*told);
    if (!m_arrMyGift.empty())
        return;
    m_notifyMsgLabel->setHidden(true);
    m_loginBtn->setHidden(true);
    m_storageRetryBtn->setHidden(false);
}

void GiftScrollView::actionRetryStorage()
{
    // A tap during a running read is dropped, as that read will fill the page or bring the button
    // back.
    if (!m_isLoadingMyGift)
        startAsyncRequestGetStorageList();
}

// Finds the pick again by gift id, since a position may shift between reads. If gift 7 was picked
// at index 2 and is now listed first, the pick becomes 0; if it is gone, the pick becomes -1,
// which sendGift answers with nothingPicked. With no id noted, as on a first load into an empty
// list, the index stays as it was.
void GiftScrollView::followPick()
{
    if (!m_pickedMyGift)
        return;
    const auto at = std::find_if(m_arrMyGift.begin(), m_arrMyGift.end(),
                                 [&](const auto& gift) { return gift->giftId == *m_pickedMyGift; });
    // Cleared only after the search, whose lambda reads it.
    m_pickedMyGift.reset();
    const int index = at == m_arrMyGift.end() ? -1 : int(at - m_arrMyGift.begin());
    if (index == m_curSelMyGiftIndex)
        return;
    m_curSelMyGiftIndex = index;
    // The delegate hears of picks on the page shown, so a move made while the shop is in front
    // stays silent.
    if (m_curPageIndex == 1)
        if (auto d = delegate())
            d->GiftScrollViewDidSelectedAtIndex(this, index);
}

void GiftScrollView::startAsyncRequestUserInfo()
{
    refreshUserInfo(this, [self = self()] {
        if (auto d = self->delegate())
            d->updateCoin();
    });
}

void GiftScrollView::actionLogin()
{
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, std::static_pointer_cast<UIView>(self()));
}

void GiftScrollView::loginReloadData()
{
    m_notifyMsgLabel->setHidden(true);
    m_loginBtn->setHidden(true);
    if (auto d = delegate()) {
        d->updateCoin();
        d->resetLive();
    }
    // Not quiet, so a failure after the login is told to the user.
    startAsyncRequestGetStorageList();
}

void GiftScrollView::loginBackAction()
{
    if (auto d = delegate())
        d->loginBackAction();
}
