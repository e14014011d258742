/*
 * Builds the feedback form, checks what was typed and posts it together with details of the
 * device. Edits are limited as they are made, and actionSubmit checks the length again before
 * sending. The hint is a label inside the text view; whether it has a superview is its only state,
 * which showHint keeps in step with the text. While the contact field is edited the view may sit
 * higher, with m_tmpRect holding the frame to return to. A successful reply shows its message for
 * 1.5 seconds and then leaves the screen.
 */
#include "account/FeedbackViewController.h"

#include "account/AccountScreens.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/WholeCharacters.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/DeviceInfo.h"
#include "shell/ui/TextLengthLimit.h"

#include <nlohmann/json.hpp>

#include <regex>

using namespace lumora;

namespace {

constexpr const char* kTooLong = "内容不超过140字";
constexpr CGFloat kTextPoints = 16;

} // namespace

void FeedbackViewController::viewDidLoad()
{
    RightPanelScreen::viewDidLoad();
    setTitleBarText("意见反馈");
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    auto self = std::static_pointer_cast<FeedbackViewController>(shared_from_this());
    const CGFloat width = view()->bounds().size.width;

    auto background = UIButton::buttonWithType(UIButtonTypeCustom);
    background->setFrame(view()->bounds());
    background->addTarget(self, &FeedbackViewController::actionHidekeyboard, UIControlEventTouchUpInside);
    // At index 0 the button lies behind the other controls and gets just the taps that miss them.
    view()->insertSubview(background, 0);

    feedbackTextView = std::make_shared<UITextView>(CGRectMake(15, 59, width - 30, 150));
    feedbackTextView->setDelegate(self);
    // Typed text the size of the hint it replaces.
    feedbackTextView->setFont(UIFont::systemFontOfSize(kTextPoints));
    feedbackTextView->setBackgroundColor(UIColor::rgb255(255, 254, 248));
    feedbackTextView->layer().setBorderWidth(1);
    feedbackTextView->layer().setBorderColor(UIColor::rgb255(166, 160, 154));
    feedbackTextView->layer().setCornerRadius(5);
    view()->addSubview(feedbackTextView);
    placeholderLabel = std::make_shared<UILabel>(CGRectMake(12, 10, feedbackTextView->frame().size.width, 20));
    placeholderLabel->setText("请输入反馈信息，140个字以内");
    placeholderLabel->setFont(UIFont::systemFontOfSize(kTextPoints));
    placeholderLabel->setTextColor(UIColor::rgb255(115, 115, 115));
    placeholderLabel->setBackgroundColor(UIColor::clearColor());
    feedbackTextView->addSubview(placeholderLabel);

    qqTextFieldLabel = std::make_shared<UILabel>(CGRectMake(15, 222, 80, 36));
    qqTextFieldLabel->setText("联系QQ：");
    view()->addSubview(qqTextFieldLabel);
    // An untitled button over the caption takes the taps, which a label doesn't handle by itself.
    auto labelButton = UIButton::buttonWithType(UIButtonTypeCustom);
    labelButton->setFrame(qqTextFieldLabel->frame());
    labelButton->addTarget(self, &FeedbackViewController::touchLabelAction, UIControlEventTouchUpInside);
    view()->addSubview(labelButton);
    qqTextField = std::make_shared<UITextField>(CGRectMake(95, 222, width - 110, 36));
    qqTextField->setKeyboardType(UIKeyboardTypeNumberPad);
    qqTextField->setBorderStyle(UITextBorderStyleRoundedRect);
    qqTextField->setDelegate(self);
    view()->addSubview(qqTextField);

    submitBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    submitBtn->setFrame(CGRectMake(22, 275, width - 44, 43));
    submitBtn->setTitle("提交", UIControlStateNormal);
    submitBtn->setBackgroundImage(UIImage::imageNamed("submitbtnn.png"), UIControlStateNormal);
    submitBtn->addTarget(self, &FeedbackViewController::actionSubmit, UIControlEventTouchUpInside);
    view()->addSubview(submitBtn);
}

// The superview is checked first, so a repeated call with the same state changes nothing.
void FeedbackViewController::showHint(bool shown)
{
    if (shown && !placeholderLabel->superview())
        feedbackTextView->addSubview(placeholderLabel);
    else if (!shown && placeholderLabel->superview())
        placeholderLabel->removeFromSuperview();
}

void FeedbackViewController::actionHidekeyboard(UIButton*)
{
    feedbackTextView->resignFirstResponder();
    qqTextField->resignFirstResponder();
}

void FeedbackViewController::touchLabelAction(UIButton*)
{
    qqTextField->becomeFirstResponder();
}

void FeedbackViewController::textFieldDidBeginEditing(UITextField* textField)
{
    // Only where the keyboard would cover the field: on the taller screen it stays in view.
    const CGRect field = textField->convertRectToView(textField->bounds(), nullptr);
    // Both edges are in window coordinates, as a null view converts to the window. The field ends
    // at 258 in the view; with the view at the window's top, a keyboard top of 250 raises it and
    // one of 300 doesn't.
    const CGFloat keyboardTop = UIScreen::mainScreen().bounds().size.height - UIKeyboard::kHeight;
    if (m_tmpRect || field.maxY() <= keyboardTop)
        return;
    // Saved only while empty: a second save would store the raised frame as the one to return to.
    m_tmpRect = view()->frame();
    auto moved = view();
    UIView::animateWithDuration(kRaiseSeconds, [moved] {
        CGRect frame = moved->frame();
        frame.origin.y = kRaisedTop;
        moved->setFrame(frame);
    });
}

void FeedbackViewController::textFieldDidEndEditing(UITextField*)
{
    if (!m_tmpRect)
        return;
    auto moved = view();
    // The closure holds its own copy of the frame, so m_tmpRect can be cleared while the animation
    // runs.
    UIView::animateWithDuration(kRaiseSeconds, [moved, back = *m_tmpRect] { moved->setFrame(back); });
    m_tmpRect.reset();
}

void FeedbackViewController::clearFeedText()
{
    // Asking for the view loads it if needed, and viewDidLoad creates the fields used below.
    view();
    feedbackTextView->setText("");
    // Text set from code doesn't go through textViewDidChange, so the hint is restored by hand.
    showHint(true);
    qqTextField->setText("");
}

bool FeedbackViewController::textViewShouldChangeTextInRangeReplacementText(UITextView* textView, NSRange range,
                                                                            const std::string& text)
{
    // takeEdit decides against the limit; on false the text view doesn't apply the edit itself and
    // the user is told the limit.
    if (TextLengthLimit::takeEdit(*textView, range, text, kMostCharacters))
        return true;
    showMessage(kTooLong, -40);
    return false;
}

void FeedbackViewController::textViewDidChange(UITextView* textView) { showHint(textView->text().empty()); }

void FeedbackViewController::textViewDidEndEditing(UITextView* textView)
{
    if (textView->text().empty())
        showHint(true);
}

std::string FeedbackViewController::feedbackContent(const std::string& text)
{
    const std::string content = "[ios" + std::string(DeviceInfo::kSystemVersion) + " v" + Bundle::shortVersionString() +
                                " " + DeviceInfo::kModelName + "] " + trimWhitespaceAndNewlines(text);
    // The bracketed prefix counts toward the limit, which is in UTF-16 units: an emoji of 2 units
    // that follows 139 others is dropped whole, leaving 139.
    return utf16PrefixOfWholeCharacters(content, kMostCharacters);
}

void FeedbackViewController::actionSubmit(UIButton*)
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    const std::string text = feedbackTextView->text();
    // Text of spaces and line breaks alone counts as empty, since feedbackContent would trim it to
    // nothing.
    if (trimWhitespaceAndNewlines(text).empty()) {
        showMessage("请输入反馈信息！");
        feedbackTextView->becomeFirstResponder();
        return;
    }
    if (utf16Length(text) > kMostCharacters) {
        showMessage(kTooLong);
        return;
    }
    const std::string contact = qqTextField->text();
    // The digit pattern below also matches an empty string, so an empty contact has to be caught
    // first.
    if (contact.empty()) {
        showMessage("请填写联系资料");
        qqTextField->becomeFirstResponder();
        return;
    }
    if (!std::regex_match(contact, std::regex("^[0-9]*$"))) {
        showMessage("请填写数字");
        qqTextField->becomeFirstResponder();
        return;
    }
    // Closing the keyboard ends editing in the contact field, which brings a raised view back down
    // through textFieldDidEndEditing.
    feedbackTextView->resignFirstResponder();
    qqTextField->resignFirstResponder();
    showAivLoadingViewWithText("正在提交...");
    auto self = std::static_pointer_cast<FeedbackViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageAddFeedback(feedbackContent(text), contact, std::string()),
        [self](const std::optional<std::string>& reply, const std::optional<Error>& error) {
            const auto json = jsonParse(reply.value_or("")).value_or(nullptr);
            // The error is tested along with the body, so a failed call doesn't count as sent
            // whatever the reply holds.
            if (!error && AccountScreens::isSuccess(json)) {
                self->showMessage("反馈信息提交成功!");
                // The delay leaves the message readable before the screen goes, and the captured
                // pointer keeps the controller alive until then.
                RunLoop::main().performAfter(std::chrono::milliseconds(1500), self.get(), "hideRightFeedbackView",
                                             [self] { self->leftDrawerButtonPress(nullptr); });
                return;
            }
            self->showMessage(AccountScreens::failureText(error, json, "反馈信息提交失败"));
        });
}
