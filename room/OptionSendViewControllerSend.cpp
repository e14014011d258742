// Paying for the message: the service call, its answer and the low-balance alert.
#include "room/OptionSendViewController.h"

#include "platform/net/Reachability.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/LMPayByAllViewController.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/PaidSend.h"
#include "service/PaidSendEcho.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/PaidSendWatchView.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

// The watch's offset from the page's middle, which puts it under the send button.
constexpr double kWatchBelowSend = 70;

} // namespace

// The button's enabled state is the lock against paying twice: it goes off before the request
// leaves and comes back through sendUpdated, or below when PaidSend turns the request down. The
// emoji board calls this with a null sender, so the parameter stays unused.
void OptionSendViewController::clickSendBtn(UIButton*)
{
    if (!_sendBtn->isEnabled())
        return; // the keyboard's and the emoji board's send keys come here too
    _textView->resignFirstResponder();
    hideEmojiBoardView();
    showAivLoadingView();
    const std::string content = _textView->text();
    if (content.empty()) {
        showMessage("内容不能为空哦！");
        return;
    }
    if (!Reachability::isReachable()) {
        hideAivLoadingView();
        showMessage("网络不可用，请检查！");
        return;
    }
    const bool broadcast = vcType == BroadcastType;
    const Parameters call = broadcast ? HttpRequestMethod::packageAddRoomBroadcast(_startId, content)
                                      : HttpRequestMethod::packageFlyScreen(_startId, _roomId, content);
    const std::string echo = broadcast ? paid_send_echo::broadcast(content) : paid_send_echo::flyScreen(content);
    // Off until the answer, or what became of a lost one, is known.
    _sendBtn->setEnabled(false);
    // One request carries the call, the echo made from the same content, and the price, 500 for a
    // broadcast or 1000 for a fly screen, so all three must follow the same type.
    const PaidSend::Request request{call, double(price()), echo, broadcast ? "广播" : "飞屏", std::nullopt,
                                    PaidSend::whileShown(*view())};
    // The handler holds a strong reference, so the screen object lives as long as the handler is
    // kept. A false return means the request was not taken on, so the button and the loading view
    // are restored here.
    if (!PaidSend::send(request, [self = self()](const PaidSend::Update& update) { self->sendUpdated(update); })) {
        _sendBtn->setEnabled(true);
        hideAivLoadingView();
        showMessage(PaidSend::stillSettling());
    }
}

// Confirming is the one interim state: the button stays off and the watch stays up. Any other kind
// settles the send and ends the watch first.
void OptionSendViewController::sendUpdated(const PaidSend::Update& update)
{
    using Update = PaidSend::Update;
    if (update.kind != Update::Confirming) {
        // After Taken the message is paid for, so the button stays off while the screen waits to
        // close; a second press would pay again.
        _sendBtn->setEnabled(update.kind != Update::Taken);
        PaidSendWatchView::endOver(*view());
    }
    switch (update.kind) {
    case Update::Answered:
        return sendFinished(update.reply, update.error);
    case Update::Taken:
        // As after a send answered: the text is gone and the screen closes, once the user has read why.
        hideAivLoadingView();
        setText("");
        postSentEvent();
        // Passing this screen as the HUD's delegate is what closes it: hudWasHidden runs once the
        // message has gone.
        LMProgressHUD::showMessageWhereSeen(update.message, *view(), std::static_pointer_cast<ProgressHUDDelegate>(self()));
        return;
    case Update::Confirming:
        hideAivLoadingView(); // the watch says it all, below the send button
        PaidSendWatchView::showOver(*view(), update.message, kWatchBelowSend);
        return;
    case Update::NotTaken:
    case Update::Unknown:
        hideAivLoadingView();
        // No delegate here, so the screen stays open with its text and an enabled button, and the
        // user may try again.
        LMProgressHUD::showMessageWhereSeen(update.message, *view(), {});
        return;
    case Update::Withdrawn:
        hideAivLoadingView();
        return;
    }
}

// A missing reply means failure, and the error's description picks the message. The low-balance
// case is found by comparing the whole text with kShortOfCoins, so that constant must match the
// service's wording exactly; a different wording is just shown as a message.
void OptionSendViewController::sendFinished(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    hideAivLoadingView();
    if (!reply) {
        const std::string description = error ? error->description() : std::string();
        if (description.empty())
            showMessage("网络连接超时！");
        else if (description == kShortOfCoins)
            showRechargeAlert();
        else
            showMessage(description);
        return;
    }
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object.
    const auto answer = nlohmann::json::parse(*reply, nullptr, false);
    if (!answer.is_object())
        return;
    if (jsonInt(answer, "status") != 1) {
        showMessage("发送失败，请重试!");
        return;
    }
    postSentEvent();
    dismissViewControllerAnimated(true);
}

void OptionSendViewController::hudWasHidden(ProgressHUD*) { dismissViewControllerAnimated(true); }

// Both ways to succeed, an answer with status 1 and a lost answer found to be Taken, come through
// here, so the event carries the price in either case.
void OptionSendViewController::postSentEvent()
{
    const bool broadcast = vcType == BroadcastType;
    RADOzozu::postEvent(broadcast ? "liveroom_broadcast" : "liveroom_flyscreen", float(price()));
}

void OptionSendViewController::showRechargeAlert()
{
    std::make_shared<UIAlertView>("您的星币不足，请先充值", "", self(), "取消", std::vector<std::string>{"马上充值"})->show();
}

// Index 0 is the cancel button. Any other index opens the recharge screen, so a button added to
// the alert needs its own case here.
void OptionSendViewController::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    if (buttonIndex == 0)
        return;
    auto hub = std::make_shared<LMPayByAllViewController>();
    hub->setIsBack(true);
    hub->setIsNeedStatusBarHidden(true);
    presentViewController(hub, true);
}
