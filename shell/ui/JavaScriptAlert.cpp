#include "shell/ui/JavaScriptAlert.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/web/UIWebView.h"

#include <memory>
#include <string>

using namespace lumora;

namespace {

constexpr const char* kWebViewKey = "webView";

// A page's question on screen: the button that dismisses it answers the page. While shown, the
// window holds it, and it holds the question.
class PageQuestionAlert : public UIAlertView {
public:
    explicit PageQuestionAlert(std::shared_ptr<PageQuestion> question)
        : UIAlertView("", question->message(), {}, "取消", {"确定"}), m_question(std::move(question))
    {
    }

protected:
    void didDismissWithButtonIndex(int index) override
    {
        UIAlertView::didDismissWithButtonIndex(index);
        m_question->answer(index == firstOtherButtonIndex());
    }

private:
    std::shared_ptr<PageQuestion> m_question;
};

std::string promptRaised(UIWebView& webView, const std::string& prompt, const std::string&)
{
    NotificationCenter::defaultCenter().postNotificationName(
        JavaScriptPromptNotification, prompt, {{kWebViewKey, static_cast<const UIWebView*>(&webView)}});
    return {};
}

// The page's script waits for the answer, as under the modal dialog of a browser, while the
// program runs on. Without a window to show it in, the question goes unanswered: a "no".
void confirmAsked(UIWebView&, std::shared_ptr<PageQuestion> question)
{
    Log::write("a page asks a question");
    auto alert = std::make_shared<PageQuestionAlert>(question);
    question->onWithdrawn = [shown = std::weak_ptr<UIAlertView>(alert)] {
        if (auto alert = shown.lock())
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    };
    alert->show();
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
