/*
 * Shows one star as a card whose button subscribes or cancels. setCellInfo ties the card to a
 * shared star object; a tap sends the request, and the answer goes to added or cancelled, which
 * meet in markSubscribed on success. The grid reuses cards, so an answer may arrive when the card
 * already shows another star; the callback therefore carries the star it was sent for. Results
 * leave the card as notifications, either a request to refresh or a text to show.
 */
#include "account/ConcernCell.h"

#include "account/AccountScreens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/CroppedPhoto.h"
#include "shell/ui/ServiceMessage.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// The star's subscription was added (1), refused (0), or the user's limit is reached (other).
enum AddAnswer { AddFailed = 0, Added = 1 };

} // namespace

std::shared_ptr<ConcernCell> ConcernCell::make(std::string reuseIdentifier)
{
    auto cell = std::make_shared<ConcernCell>(std::move(reuseIdentifier));
    // Connected here because the target is the card's shared pointer, which the constructor does
    // not have yet.
    cell->cellBtn->addTarget(cell, &ConcernCell::actionCellBtn, UIControlEventTouchUpInside);
    return cell;
}

ConcernCell::ConcernCell(std::string reuseIdentifier) : QuiltViewCell(std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto frame = std::make_shared<UIView>(CGRectMake(0, 0, 85, 85));
    frame->layer().setCornerRadius(5);
    frame->setClipsToBounds(true);
    logoView = std::make_shared<UIImageView>(CGRectMake(0, 0, 85, 85));
    logoView->setImage(BundleImage::starSilhouette());
    CroppedPhoto::fillAndCrop(*logoView);
    frame->addSubview(logoView);
    nameLabel = std::make_shared<UILabel>(CGRectMake(0, 68, 85, 17));
    nameLabel->setFont(UIFont::systemFontOfSize(12));
    nameLabel->setTextAlignment(NSTextAlignmentCenter);
    nameLabel->setTextColor(UIColor::whiteColor());
    nameLabel->setBackgroundColor(UIColor::blackColor());
    nameLabel->layer().setOpacity(0.7);
    frame->addSubview(nameLabel);
    addSubview(frame);
    cellBtn = std::make_shared<ConcernCellBtn>(CGRectMake(0, 91.5, 85, 20));
    showSubscribed(false);
    addSubview(cellBtn);
}

void ConcernCell::showSubscribed(bool subscribed)
{
    // actionCellBtn reads this flag to choose between adding and cancelling, so it has to change
    // together with the pictures.
    cellBtn->selectedStatus = subscribed;
    const std::string look = subscribed ? "cancel" : "add";
    cellBtn->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_concernlist_" + look + "btnn.png"),
                                UIControlStateNormal);
    cellBtn->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/lumora_concernlist_" + look + "btnp.png"),
                                UIControlStateHighlighted);
}

void ConcernCell::setCellInfo(const std::shared_ptr<SubscribeStarInfo>& star)
{
    // A card reused during a request must accept taps for its new star at once. The late answer
    // for the former star does not touch the flag, thanks to the comparison in actionCellBtn.
    isLoading = false;
    subItem = star;
    nameLabel->setText(star->nickName);
    UIImageViewWebCache::setImageWithURL(*logoView, star->imgPath,
                                         BundleImage::starSilhouette());
    showSubscribed(star->isSelected);
}

void ConcernCell::showMessage(const std::string& text)
{
    NotificationCenter::defaultCenter().postNotificationName(AddSubscribeStarViewShowMessageNotification, text);
}

void ConcernCell::actionCellBtn(UIButton*)
{
    // A second tap before the answer is dropped, and so is a tap on a card that has no star yet.
    if (isLoading || !subItem)
        return;
    isLoading = true;
    auto self = std::static_pointer_cast<ConcernCell>(shared_from_this());
    // Read before the call goes out, because the button may show another star's state by the time
    // the answer comes.
    const bool cancel = cellBtn->selectedStatus;
    auto call = cancel ? HttpRequestMethod::packageDelSubWithStarID(subItem->userId, "0")
                       : HttpRequestMethod::packageAddSubWithStarID(subItem->userId, "0");
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", call,
        [self, star = subItem, cancel](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            if (cancel)
                self->cancelled(*star, reply, error);
            else
                self->added(*star, reply, error);
            // If star A was asked and the card now shows B, the flag belongs to B, whose own
            // request may be running; clearing it for A would let a second tap through.
            if (self->subItem == star)
                self->isLoading = false;
        });
}

// The answer changes the star it was asked for; the card shows it only while it still shows
// that star (a scrolled grid reuses its cards for others).
void ConcernCell::markSubscribed(SubscribeStarInfo& star, bool subscribed)
{
    // The star object is shared with the list that supplied it, so the new state is still there
    // when a card is bound to it again.
    star.isSelected = subscribed;
    if (subItem.get() == &star)
        showSubscribed(subscribed);
    NotificationCenter::defaultCenter().postNotificationName(AddSubscribeStarViewRefreshNotification);
}

void ConcernCell::cancelled(SubscribeStarInfo& star, const std::optional<std::string>& reply,
                            const std::optional<Error>& error)
{
    // A missing or unreadable reply becomes null, which isSuccess refuses, so it counts as a
    // failed cancel.
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    if (error || !AccountScreens::isSuccess(json)) {
        showMessage("取消订阅失败");
        return;
    }
    markSubscribed(star, false);
}

void ConcernCell::added(SubscribeStarInfo& star, const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    if (error) {
        showMessage(serviceFailureText(error, "网络连接超时！"));
        return;
    }
    const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
    if (!AccountScreens::isSuccess(json))
        return;
    // The status only says that the call was accepted; `data` decides the rest: 1 marks the star,
    // 0 reports a failure, and another number, such as 2, shows the limit message.
    const int answer = jsonInt(json, "data");
    if (answer == Added) {
        markSubscribed(star, true);
    } else {
        showMessage(answer == AddFailed ? "订阅失败" : "订阅数已满");
    }
}
