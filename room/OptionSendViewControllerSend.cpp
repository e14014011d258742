// Paying for the message: the service call, its answer and the low-balance alert.
#include "room/OptionSendViewController.h"

#include "platform/net/Reachability.h"
#include "platform/ui/UIAlertView.h"
#include "recharge/LMPayByAllViewController.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfoRefresh.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

using namespace lumora;

void OptionSendViewController::clickSendBtn(UIButton*)
{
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
    const Parameters call = vcType == BroadcastType ? HttpRequestMethod::packageAddRoomBroadcast(_startId, content)
                                                    : HttpRequestMethod::packageFlyScreen(_startId, _roomId, content);
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", call, [self = self()](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            self->sendFinished(reply, error);
        });
}

void OptionSendViewController::sendFinished(const std::optional<std::string>& reply, const std::optional<Error>& error)
{
    hideAivLoadingView();
    if (!reply) {
        // Refused for want of coins, or unanswered though the service may have taken them.
        refreshBalanceAfterSpend();
        const std::string description = error ? error->description() : std::string();
        if (description.empty())
            showMessage("网络连接超时！");
        else if (description == kShortOfCoins)
            showRechargeAlert();
        else
            showMessage(description);
        return;
    }
    const auto answer = nlohmann::json::parse(*reply, nullptr, false);
    if (!answer.is_object())
        return;
    if (jsonInt(answer, "status") != 1) {
        showMessage("发送失败，请重试!");
        return;
    }
    refreshBalanceAfterSpend();
    const bool broadcast = vcType == BroadcastType;
    RADOzozu::postEvent(broadcast ? "liveroom_broadcast" : "liveroom_flyscreen", broadcast ? 500.0f : 1000.0f);
    dismissViewControllerAnimated(true);
}

void OptionSendViewController::showRechargeAlert()
{
    std::make_shared<UIAlertView>("您的星币不足，请先充值", "", self(), "取消", std::vector<std::string>{"马上充值"})->show();
}

void OptionSendViewController::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    if (buttonIndex == 0)
        return;
    auto hub = std::make_shared<LMPayByAllViewController>();
    hub->setIsBack(true);
    hub->setIsNeedStatusBarHidden(true);
    presentViewController(hub, true);
}
