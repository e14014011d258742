// The live room's seat overlay: subscribing to the star's start-of-show notices.
#include "room/LiveRushSeatView.h"

#include "gifts/ServiceFailureText.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/AppShell.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr const char* kStarNotices = "0"; // the subscription type of a star's start-of-show notices
// Looked for anywhere in the error's description, so the text around it, such as the limit itself,
// may vary.
constexpr const char* kTooManySubscriptions = "最多只能";
// Tells this alert from those of RushSeatOverlay, which gets the clicks of alerts with other tags.
constexpr int kTooManyAlertTag = 2002;

// The reply of a call that succeeded; nothing when it is no object.
std::optional<nlohmann::json> replyOf(const std::optional<std::string>& text)
{
    // An array or a bare value counts as no reply too, so callers can read keys from the result
    // without checking its type.
    auto reply = text ? jsonParse(*text) : std::nullopt;
    return reply && reply->is_object() ? reply : std::nullopt;
}

} // namespace

void LiveRushSeatView::setSubcribeStatus(bool subscribed)
{
    m_notiBtn->setBackgroundImage(UIImage::imageNamed(subscribed ? kSubscribedPicture : kUnsubscribedPicture),
                                  UIControlStateNormal);
    // The selected flag also records the state: actionNotiBtn reads it to choose between
    // subscribing and unsubscribing.
    m_notiBtn->setSelected(subscribed);
}

void LiveRushSeatView::actionNotiBtn(UIButton*)
{
    // The tap itself changes nothing on the button; that waits for a reply that confirms it.
    if (m_notiBtn->isSelected())
        unsubscribe();
    else
        subscribe();
}

void LiveRushSeatView::unsubscribe()
{
    // The callback's shared pointer keeps the overlay alive until the reply, even if it has left
    // the room by then.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageDelSubWithStarID(curItem().userId, kStarNotices),
        [view = self()](const std::optional<std::string>& text, const std::optional<Error>&) {
            auto reply = replyOf(text);
            if (!reply || jsonInt(*reply, "status") != 1)
                return;
            view->setSubcribeStatus(false);
            view->showMessage("取消订阅成功");
        });
}

void LiveRushSeatView::subscribe()
{
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageAddSubWithStarID(curItem().userId, kStarNotices),
        [view = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (error) {
                // The service's own text is shown in the alert, since it carries the limit.
                const std::string description = error->description();
                if (description.find(kTooManySubscriptions) == std::string::npos) {
                    view->showMessage(serviceFailureText(error));
                    return;
                }
                // Cancel is button 0 and "去删除" is button 1, the index the click handler checks.
                auto alert = std::make_shared<UIAlertView>("", description,
                                                           std::static_pointer_cast<UIAlertViewDelegate>(view), "取消",
                                                           std::vector<std::string>{"去删除"});
                alert->setTag(kTooManyAlertTag);
                alert->show();
                return;
            }
            auto reply = replyOf(text);
            if (!reply || jsonInt(*reply, "status") != 1)
                return;
            // Status 1 only means the call was handled; "data" holds the outcome. "1" is
            // subscribed, "0" is failed, and other text is reported as a full list.
            const std::string outcome = jsonTextOr(*reply, "data");
            if (outcome == "1") {
                view->setSubcribeStatus(true);
                view->showMessage("订阅成功");
            } else {
                view->showMessage(outcome == "0" ? "订阅失败" : "订阅数已满");
            }
        });
}

void LiveRushSeatView::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    if (alertView->tag() != kTooManyAlertTag) {
        RushSeatOverlay::alertViewClickedButtonAtIndex(alertView, buttonIndex);
        return;
    }
    if (buttonIndex != 1)
        return;
    // A fresh screen of the subscriptions each time, not kept by the registry.
    auto app = AppShell::current();
    auto screen = app ? app->showViewController(kSubscriptionsScreen) : nullptr;
    // The registry lets go of the screen here, while the local pointer holds it until it is
    // presented.
    if (app)
        app->setValue(nullptr, kSubscriptionsScreen);
    if (auto room = m_delegate.lock(); room && screen)
        room->presentModalViewController(screen, true);
}
