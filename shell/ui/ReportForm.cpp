/*
 * Builds the report form in code, limits what can be typed, and posts the text. Submitting checks
 * the network, then that the text is not blank, then its length; only after that does it close the
 * keyboard, show the loading row and send the request. The reply either shows a success message
 * and schedules the form's closing, or shows an error and leaves the form open with its text. The
 * placeholder follows the text view's content through the delegate calls.
 */
#include "shell/ui/ReportForm.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/TextLengthLimit.h"

#include <nlohmann/json.hpp>

using namespace lumora;

void ReportForm::loadView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(CGRectMake(0, 20, screen.size.width, screen.size.height));
    root->setBackgroundColor(UIColor::rgb255(242, 238, 229));
    setView(root);
}

void ReportForm::viewDidLoad()
{
    RootViewController::viewDidLoad();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const unsigned keepTopLeft = UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleBottomMargin;
    auto self = std::static_pointer_cast<ReportForm>(shared_from_this());

    // Inserted at index 0, behind the other views, so it receives the taps that fall beside the
    // text box and the submit button and closes the keyboard.
    auto catcher = std::make_shared<UIButton>(CGRectMake(0, 40, width, 460));
    catcher->addTarget(self, &ReportForm::actionHidekeyboard, UIControlEventTouchUpInside);
    catcher->setAutoresizingMask(keepTopLeft);
    view()->insertSubview(catcher, 0);

    // One point larger than the text view on every side (21 to 298 across against 22 to 297), so
    // the image shows as a border around it.
    auto frame = std::make_shared<UIImageView>(CGRectMake(21, 59, 277, 187));
    frame->setImage(BundleImage::named("feedbackframe.png"));
    frame->setBackgroundColor(UIColor::whiteColor());
    frame->setAutoresizingMask(keepTopLeft);
    view()->addSubview(frame);

    feedbackTextView = std::make_shared<UITextView>(CGRectMake(22, 60, 275, 185));
    feedbackTextView->setFont(UIFont::fontWithName("Helvetica", 16));
    feedbackTextView->setTextColor(UIColor::rgb255(133, 133, 133));
    feedbackTextView->setDelegate(self);
    feedbackTextView->setAutoresizingMask(keepTopLeft);
    view()->addSubview(feedbackTextView);

    // Its frame is in the text view's coordinates, because showPlaceholder makes it a subview of
    // the text view, which must therefore exist first.
    placeholderLabel = std::make_shared<UILabel>(CGRectMake(12, 10, feedbackTextView->frame().size.width, 20));
    placeholderLabel->setText("请输入举报信息，140个字以内");
    placeholderLabel->setFont(UIFont::systemFontOfSize(16));
    placeholderLabel->setTextColor(UIColor::rgb255(115, 115, 115));
    placeholderLabel->setBackgroundColor(UIColor::clearColor());
    showPlaceholder(true);

    auto submit = std::make_shared<UIButton>(CGRectMake(22, 275, 275, 43));
    submit->setBackgroundImage(BundleImage::named("submitbtnp.png"), UIControlStateNormal);
    submit->setBackgroundColor(UIColor::rgb255(226, 120, 60));
    submit->setTitle("确认提交", UIControlStateNormal);
    submit->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    submit->titleLabel().setFont(UIFont::systemFontOfSize(18));
    submit->addTarget(self, &ReportForm::actionSubmit, UIControlEventTouchUpInside);
    submit->setAutoresizingMask(keepTopLeft);
    view()->addSubview(submit);

    setTitleBarText("举报");
    if (backBtn) {
        backBtn->setFrame(CGRectMake(9, 0, 37, 44));
        backBtn->setImage(BundleImage::named("backbtnn.png"), UIControlStateNormal);
        backBtn->setImage(BundleImage::named("backbtnp.png"), UIControlStateHighlighted);
    }
    // Comes last, since the views added above would otherwise cover the loading row.
    bringAivLoadingViewToFront();
}

// Runs after every edit, so a label that is already in place is not added again.
void ReportForm::showPlaceholder(bool shown)
{
    if (shown && !placeholderLabel->superview())
        feedbackTextView->addSubview(placeholderLabel);
    else if (!shown)
        placeholderLabel->removeFromSuperview();
}

bool ReportForm::textViewShouldChangeTextInRangeReplacementText(UITextView* textView, NSRange range,
                                                                            const std::string& text)
{
    // Only a replacement that is exactly one line break, as the return key gives, closes the
    // keyboard and is refused. A pasted text that merely contains line breaks goes on to the
    // length check.
    if (text == "\n") {
        textView->resignFirstResponder();
        return false;
    }
    if (TextLengthLimit::takeEdit(*textView, range, text, kMostCharacters))
        return true;
    showMessage(TextLengthLimit::kTooLongText, -40);
    return false;
}

void ReportForm::actionHidekeyboard(UIButton*)
{
    feedbackTextView->resignFirstResponder();
    if (qqTextField)
        qqTextField->resignFirstResponder();
}

void ReportForm::actionSubmit(UIButton*)
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    // Trimmed for this test, so a text of nothing but spaces and line breaks counts as empty.
    if (trimWhitespaceAndNewlines(feedbackTextView->text()).empty()) {
        showMessage("请输入举报信息！");
        feedbackTextView->becomeFirstResponder();
        return;
    }
    // Measured untrimmed and in UTF-16 units, so spaces at the ends count and an emoji outside the
    // basic plane counts as two.
    if (utf16Length(feedbackTextView->text()) > kMostCharacters) {
        showMessage(TextLengthLimit::kTooLongText);
        return;
    }
    actionHidekeyboard(nullptr);
    showAivLoadingViewWithText("正在提交...");
    startAsyncRequestSubmitFeedback();
}

void ReportForm::startAsyncRequestSubmitFeedback()
{
    // The limit here covers the device prefix and the target too, so a report that passed the
    // check in actionSubmit can still lose its end.
    const std::string content =
        reportContent(trimWhitespaceAndNewlines(feedbackTextView->text()), m_target, kMostCharacters);
    const std::string qq = qqTextField ? qqTextField->text() : std::string();
    auto self = std::static_pointer_cast<ReportForm>(shared_from_this());
    // The callback captures `self`, which keeps the form alive until the reply has been handled,
    // even if the user has left it by then.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageAddFeedback(content, qq, std::nullopt),
        [self](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            // A missing reply is parsed as an empty text, so it takes the failure path below like
            // any other unusable answer.
            const auto answer = jsonParse(reply.value_or(""));
            // Success needs all of these: no transport error, a JSON object, and a status of 1.
            if (!error && answer && answer->is_object() && jsonInt(*answer, "status") == 1) {
                self->showMessage(self->isfromPhoto ? "举报提交成功！如经核实，该照片被删除"
                                                    : "举报提交成功！如经核实，该用户将被禁言或禁播");
                // The form stays up for kCloseAfterSuccess so that the message can be read before
                // it closes.
                RunLoop::main().performAfter<ReportForm>(
                    std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(kCloseAfterSuccess)), self, "hideRightFeedbackView",
                    [](ReportForm& form) { form.hideRightFeedbackView(); });
                return;
            }
            // The transport error's description comes first, then the reply's errorcode; if the
            // text is still empty, the general failure message is shown. A reply that is not a
            // JSON object also ends there.
            std::string text = error ? error->description()
                             : answer && answer->is_object() ? jsonTextOr(*answer, "errorcode") : std::string();
            self->showMessage(text.empty() ? "举报信息提交失败" : text);
        });
}

void ReportForm::hideRightFeedbackView(UIButton*)
{
    dismissViewControllerAnimated(true);
    removeFromParentViewController();
}
