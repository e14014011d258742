#include "shell/ui/JavaScriptAlert.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/web/UIWebView.h"

#include <chrono>
#include <memory>
#include <string>

using namespace lumora;

namespace {

constexpr const char* kWebViewKey = "webView";

// The confirm answer, one for all web views; the alert's buttons set it.
class ConfirmAnswer : public UIAlertViewDelegate {
public:
    bool answer = false;

    void alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex) override
    {
        if (buttonIndex == 0 || buttonIndex == 1)
            answer = buttonIndex == 1;
    }
};

std::shared_ptr<ConfirmAnswer> confirmAnswer()
{
    static auto answer = std::make_shared<ConfirmAnswer>();
    return answer;
}

std::string promptRaised(UIWebView& webView, const std::string& prompt, const std::string&)
{
    NotificationCenter::defaultCenter().postNotificationName(
        JavaScriptPromptNotification, prompt, {{kWebViewKey, static_cast<const UIWebView*>(&webView)}});
    return {};
}

bool confirmAsked(UIWebView&, const std::string& message)
{
    auto answer = confirmAnswer();
    answer->answer = false;
    auto alert = std::make_shared<UIAlertView>("", message, answer, "取消", std::vector<std::string>{"确定"});
    alert->show();
    // The page's script waits for the answer, as the modal dialog of a browser does.
    auto answered = [&] { return !alert->superview() || alert->isHidden(); };
    while (!answered())
        RunLoop::main().runUntil(answered, std::chrono::milliseconds(10));
    return answer->answer;
}

} // namespace

namespace JavaScriptAlert {

void install()
{
    UIWebView::setPageDialogHooks({
        .alert = [](UIWebView&, const std::string&) {},
        .prompt = promptRaised,
        .confirm = confirmAsked,
    });
}

const UIWebView* promptingWebView(const Notification& notification)
{
    if (notification.name != JavaScriptPromptNotification)
        return nullptr;
    auto webView = notification.info<const UIWebView*>(kWebViewKey);
    return webView ? *webView : nullptr;
}

} // namespace JavaScriptAlert
