/*
 * Lets the user write a short report about a user or photo and sends it to the service. The text
 * view's delegate methods hold the text within the limit while it is edited and show the
 * placeholder when it is empty. actionSubmit checks the connection, the trimmed text and the
 * length in that order, then posts the report. Success shows a message and closes the screen after
 * a delay, while failure shows a message and leaves the screen open, so the text can be sent
 * again.
 */
#include "account/WarningViewController.h"

#include "account/BackButton.h"
#include "account/ServiceMessage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/TextLengthLimit.h"

using namespace lumora;
using namespace std::chrono_literals;

namespace {
constexpr const char* kTooLong = "内容不超过140字";
}

bool WarningViewController::editAllowed(const std::string& text, NSRange range, const std::string& replacement)
{
    return TextLengthLimit::editAllowed(text, range, replacement, kMostCharacters);
}

void WarningViewController::loadView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(CGRectMake(0, 20, screen.size.width, screen.size.height));
    root->setBackgroundColor(UIColor::rgb255(242, 238, 229));
    setView(root);
}

void WarningViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto self = std::static_pointer_cast<WarningViewController>(shared_from_this());
    // Lies at index 0, below the other views, so it gets the taps that miss the text view and the
    // submit button and uses them to hide the keyboard. It spans y 40 to 500.
    auto background = std::make_shared<UIButton>(CGRectMake(0, 40, width, 460));
    background->addTarget(self, &WarningViewController::actionHidekeyboard, UIControlEventTouchUpInside);
    view()->insertSubview(background, 0);

    auto frame = std::make_shared<UIImageView>(CGRectMake(21, 59, 277, 187));
    frame->setImage(BundleImage::named("feedbackframe.png"));
    frame->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(frame);
    // One point smaller than the frame image on each side, so the image's edge stays uncovered: x
    // 22 to 297 within 21 to 298.
    feedbackTextView = std::make_shared<UITextView>(CGRectMake(22, 60, 275, 185));
    feedbackTextView->setFont(UIFont::fontWithName("Helvetica", 16));
    feedbackTextView->setTextColor(UIColor::rgb255(133, 133, 133));
    feedbackTextView->setDelegate(self);
    view()->addSubview(feedbackTextView);

    auto submit = std::make_shared<UIButton>(CGRectMake(22, 275, 275, 43));
    submit->setBackgroundImage(BundleImage::named("submitbtnp.png"), UIControlStateNormal);
    submit->setBackgroundColor(UIColor::rgb255(226, 120, 60));
    submit->setTitle("确认提交", UIControlStateNormal);
    submit->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    submit->titleLabel().setFont(UIFont::systemFontOfSize(18));
    submit->addTarget(self, &WarningViewController::actionSubmit, UIControlEventTouchUpInside);
    view()->addSubview(submit);

    setTitleBarText("举报");
    showBackArrow(*this);

    // The position is relative to the text view, which becomes the label's superview in
    // showPlaceholder.
    placeholderLabel = std::make_shared<UILabel>(CGRectMake(12, 10, 275, 20));
    placeholderLabel->setText("请输入举报信息，140个字以内");
    placeholderLabel->setFont(UIFont::systemFontOfSize(16));
    placeholderLabel->setTextColor(UIColor::rgb255(115, 115, 115));
    placeholderLabel->setBackgroundColor(UIColor::clearColor());
    showPlaceholder(true);
    // Has to come after the views above were added, or they would lie over the loading view.
    bringAivLoadingViewToFront();
}

void WarningViewController::showPlaceholder(bool shown)
{
    // The superview serves as the shown flag, so repeated calls with true do not add the label
    // again.
    if (shown && !placeholderLabel->superview())
        feedbackTextView->addSubview(placeholderLabel);
    else if (!shown)
        placeholderLabel->removeFromSuperview();
}

bool WarningViewController::textViewShouldChangeTextInRangeReplacementText(UITextView* textView, NSRange range,
                                                                          const std::string& text)
{
    // The return key closes the keyboard instead of adding a line. Pasted text that merely
    // contains line breaks differs from a lone one and goes on to the length check.
    if (text == "\n") {
        textView->resignFirstResponder();
        return false;
    }
    if (editAllowed(textView->text(), range, text))
        return true;
    showMessage(kTooLong, -40);
    return false;
}

void WarningViewController::textViewDidChange(UITextView* textView) { showPlaceholder(textView->text().empty()); }

void WarningViewController::textViewDidEndEditing(UITextView* textView)
{
    if (textView->text().empty())
        showPlaceholder(true);
}

void WarningViewController::actionHidekeyboard(UIButton*) { feedbackTextView->resignFirstResponder(); }

void WarningViewController::actionSubmit(UIButton*)
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    // The trimmed copy is what goes into the report, so a text of blanks and line breaks alone
    // counts as empty.
    const std::string report = trimWhitespaceAndNewlines(feedbackTextView->text());
    if (report.empty()) {
        showMessage("请输入举报信息！");
        feedbackTextView->becomeFirstResponder();
        return;
    }
    // Measured on the untrimmed text in UTF-16 units: a character beyond U+FFFF, as many emoji
    // are, counts as two, so 70 of them fill the limit of 140.
    if (utf16Length(feedbackTextView->text()) > kMostCharacters) {
        showMessage(kTooLong);
        return;
    }
    feedbackTextView->resignFirstResponder();
    showAivLoadingViewWithText("正在提交...");
    // Captured by the callback, which keeps the screen alive until the answer has arrived.
    auto self = std::static_pointer_cast<WarningViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php",
        HttpRequestMethod::packageAddFeedback(reportContent(report, m_target, kMostCharacters), std::nullopt, std::nullopt),
        [self](const std::optional<std::string>&, const std::optional<Error>& error) {
            if (error) {
                self->showMessage(serviceFailureText(error, "举报信息提交失败"));
                return;
            }
            self->showMessage(self->isfromPhoto ? "举报提交成功！如经核实，该照片被删除"
                                                : "举报提交成功！如经核实，该用户将被禁言或禁播");
            // Leaves 1.5 seconds to read the success message before the screen goes.
            RunLoop::main().performAfter<WarningViewController>(1500ms, self, "close",
                                                                [](WarningViewController& screen) { screen.close(); });
        });
}

void WarningViewController::leftDrawerButtonPress(UIButton*) { close(); }

// Serves both the back arrow and the delayed close after a successful report.
void WarningViewController::close()
{
    dismissViewControllerAnimated(true);
    removeFromParentViewController();
}
