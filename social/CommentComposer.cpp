/*
 * Builds the message form, checks what was typed, posts it and handles the answer. build() makes
 * the views and schedules the first captcha, show() puts the form on screen, and publishAct() runs
 * the checks before one request whose completion ends in replyArrived(). A failure leaves the form
 * open for another try, while a success fades it out and calls tellSent(). Without a login nothing
 * is posted; loginReloadData() later enters publishAct() again from the top. Subclasses supply the
 * pictures, the keyboard's behaviour on send and the notice to the opener.
 */
#include "social/CommentComposer.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/ServiceMessage.h"
#include "shell/ui/TextLengthLimit.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace comment_composer_detail {

constexpr const char* kEmpty = "内容不能为空";
constexpr const char* kNoCaptcha = "请输入验证码";
constexpr double kRefusedEditOffset = -40;

} // namespace comment_composer_detail

using namespace comment_composer_detail;

CommentComposer::CommentComposer(const CGRect& frame) : UIView(frame) {}

// Works only once a shared pointer owns the composer, because it goes through shared_from_this.
// That is why the views are made in build() and not in the constructor.
std::shared_ptr<CommentComposer> CommentComposer::self()
{
    return std::static_pointer_cast<CommentComposer>(shared_from_this());
}

void CommentComposer::build()
{
    auto me = self();
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;

    bgView = std::make_shared<UIView>(frame());
    bgView->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    addSubview(bgView);

    auto topBar = std::make_shared<UIImageView>(CGRectMake(0, 0, width, 44));
    topBar->setBackgroundColor(UIColor::blackColor());
    // Without a picture the bar stays plain black. The insets keep 3 points at the left and right
    // edges unstretched.
    if (auto bar = topBarPicture())
        topBar->setImage(bar->resizableImageWithCapInsets({0, 3, 0, 3}));
    // Image views ignore touches by default in UIKit's scheme, and that would also cut off the
    // back button inside this one.
    topBar->setUserInteractionEnabled(true);
    bgView->addSubview(topBar);

    titlelabel = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    titlelabel->setText("回复");
    titlelabel->setTextColor(UIColor::whiteColor());
    titlelabel->setFont(UIFont::systemFontOfSize(18));
    titlelabel->setTextAlignment(NSTextAlignmentCenter);
    titlelabel->setBackgroundColor(UIColor::clearColor());
    topBar->addSubview(titlelabel);

    auto back = std::make_shared<UIButton>(CGRectMake(9, 0, 37, 44));
    back->setImage(picture("backbtnn"), UIControlStateNormal);
    back->setImage(picture("backbtnp"), UIControlStateHighlighted);
    back->addTarget(me, &CommentComposer::cancelAct, UIControlEventTouchUpInside);
    topBar->addSubview(back);

    messageviewbg = std::make_shared<UIImageView>(CGRectMake(15, 58, 291, 151));
    messageviewbg->setImage(picture("message_messagebg"));
    messageviewbg->setBackgroundColor(UIColor::whiteColor());
    messageviewbg->setUserInteractionEnabled(true);
    addSubview(messageviewbg);

    messagebox = std::make_shared<UITextView>(CGRectMake(0, 0, 291, 151));
    messagebox->setFont(UIFont::systemFontOfSize(15));
    messagebox->setTextColor(UIColor::rgb255(110, 110, 110));
    messagebox->setBackgroundColor(UIColor::clearColor());
    messagebox->setDelegate(me);
    messageviewbg->addSubview(messagebox);

    textplaceholder = std::make_shared<UILabel>(CGRectMake(0, 6, 242, 20));
    textplaceholder->setText("  请输入内容......");
    textplaceholder->setTextColor(UIColor::grayColor());
    textplaceholder->setFont(UIFont::systemFontOfSize(15));
    textplaceholder->setBackgroundColor(UIColor::clearColor());
    // The hint lies over the text box, so it must let touches through to it.
    textplaceholder->setUserInteractionEnabled(false);
    messageviewbg->addSubview(textplaceholder);

    auto codeFrame = std::make_shared<UIImageView>(CGRectMake(15, 219, 131, 31));
    codeFrame->setImage(picture("message_codebg"));
    codeFrame->setBackgroundColor(UIColor::whiteColor());
    codeFrame->setUserInteractionEnabled(true);
    addSubview(codeFrame);

    codetext = std::make_shared<UITextField>(CGRectMake(2, 5, 131, 21));
    codetext->setPlaceholder(kNoCaptcha);
    codetext->setFont(UIFont::systemFontOfSize(15));
    codetext->setDelegate(me);
    codeFrame->addSubview(codetext);

    codeimg = std::make_shared<UIButton>(CGRectMake(246, 219, 60, 30));
    codeimg->layer().setCornerRadius(3);
    codeimg->setClipsToBounds(true);
    codeimg->addTarget(me, &CommentComposer::changeCodeimg, UIControlEventTouchUpInside);
    addSubview(codeimg);

    publishbtn = std::make_shared<UIButton>(CGRectMake(44, 263, 100, 35));
    publishbtn->setImage(picture("message_sendbtnn"), UIControlStateNormal);
    publishbtn->setImage(picture("message_sendbtnp"), UIControlStateHighlighted);
    publishbtn->addTarget(me, &CommentComposer::publishAct, UIControlEventTouchUpInside);
    addSubview(publishbtn);

    cancelbtn = std::make_shared<UIButton>(CGRectMake(177, 263, 100, 35));
    cancelbtn->setImage(picture("message_cancelsendbtnn"), UIControlStateNormal);
    cancelbtn->setImage(picture("message_cancelsendbtnp"), UIControlStateHighlighted);
    cancelbtn->addTarget(me, &CommentComposer::cancelAct, UIControlEventTouchUpInside);
    addSubview(cancelbtn);

    messagebox->becomeFirstResponder();
    // The delay is a fraction of a second held as a double, so it becomes a duration in seconds
    // first and is then cast to the clock's own unit.
    RunLoop::main().performAfter<CommentComposer>(
        std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(kFirstCaptchaDelay)), me,
        "changeCodeimg", [](CommentComposer& composer) { composer.changeCodeimg(); });
}

void CommentComposer::show()
{
    // The empty check must come first, since back() on an empty list is undefined.
    auto window = UIWindow::keyWindow();
    if (!window || window->subviews().empty())
        return;
    auto top = window->subviews().back();
    // Stops animations on the direct children only, before the composer joins them.
    for (const auto& child : top->subviews())
        child->layer().removeAllAnimations();
    top->addSubview(shared_from_this());
    // A reply's prefix was set from code: the hint must not lie over it.
    updatePlaceholder();
}

// Serves the first timed request, a tap on the picture and a refused captcha alike, so the sender
// is not used. The type is read at the time of the call: isPhotoComment must be set before the
// first request. The completion holds the composer until the picture arrives, and a failed load
// leaves the old picture in place.
void CommentComposer::changeCodeimg(UIButton*)
{
    auto me = self();
    AppHttpRequest::httpGetImageRequestWithBlock(
        this, "image.php", HttpRequestMethod::packageGetVerificationCode(captchaType(), 95, 30),
        [me](std::shared_ptr<UIImage> image, const std::optional<Error>& error) {
            if (image && !error)
                me->codeimg->setImage(image, UIControlStateNormal);
        });
}

void CommentComposer::showMessage(const std::string& text, double yOffset)
{
    LMProgressHUD::showMessage(text, *this, yOffset, {});
}

// The checks run in the order message, captcha, length, login, and the first that fails ends the
// send. The first three also put the cursor in the field at fault.
void CommentComposer::publishAct()
{
    const std::string& text = messagebox->text();
    // Trimming serves the test only: a text of blanks is refused, but an accepted one is sent with
    // its spaces and line breaks.
    if (text.empty() || trimWhitespaceAndNewlines(text).empty()) {
        showMessage(kEmpty);
        messagebox->becomeFirstResponder();
        return;
    }
    if (codetext->text().empty()) {
        showMessage(kNoCaptcha);
        codetext->becomeFirstResponder();
        return;
    }
    // Counts UTF-16 units, not bytes: a common Chinese character is three bytes in UTF-8 but one
    // unit. A text of exactly kMostUnits passes. Text set from code does not go through the edit
    // callback, so the length is checked again here.
    if (utf16Length(text) > TextLengthLimit::kMostUnits) {
        showMessage(TextLengthLimit::kTooLongText);
        messagebox->becomeFirstResponder();
        return;
    }
    // Comes before the login test, so the keyboard is dealt with even when nothing is sent.
    leaveKeyboardForSend();
    if (!UserInfo::sharedInstance().isLogin) {
        showMessage("用户未登录");
        // Passes this composer along as the notification's object. The typed text and captcha stay
        // in their fields for the repeated send.
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN,
                                                                 std::static_pointer_cast<UIView>(self()));
        return;
    }
    m_hud = ProgressHUD::showHUDAddedTo(*this, true);
    // Each send makes a new spinner; removing it on hide keeps old ones from piling up in the
    // view.
    m_hud->setRemoveFromSuperViewOnHide(true);
    // The target id is read at the moment of sending, and is an empty string when there is no
    // opener button.
    const std::string target = touserbtn ? touserbtn->targetID : std::string();
    const Parameters call = isPhotoComment ? HttpRequestMethod::packageAddPhotoComment(target, text, codetext->text())
                                           : HttpRequestMethod::packageAddMessage(target, text, codetext->text());
    // The completion keeps the composer alive, so that a reply after a cancel still reaches the opener.
    auto me = self();
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", call,
        [me](const std::optional<std::string>& reply, const std::optional<Error>& error) { me->replyArrived(reply, error); });
}

void CommentComposer::replyArrived(const std::optional<std::string>& text, const std::optional<Error>& error)
{
    // Cleared before the outcome is looked at, so success and failure both lose the spinner.
    if (m_hud) {
        m_hud->hide(true);
        m_hud.reset();
    }
    if (error) {
        const std::string description = serviceFailureText(error, "网络连接超时！");
        // A captcha fault is recognised only by the word for captcha in the failure text. It
        // fetches a new picture and empties the code field, while the message itself is kept.
        if (description.find("验证码") != std::string::npos) {
            changeCodeimg();
            codetext->setText("");
            codetext->becomeFirstResponder();
        }
        showMessage(description);
        return;
    }
    // A missing text is parsed as an empty string. Only an object whose status is 1 closes the
    // composer and tells the opener.
    auto reply = jsonParse(text.value_or(""));
    if (reply && reply->is_object() && jsonInt(*reply, "status") == 1) {
        // This only starts the fade and schedules the removal, so the composer is still in place
        // while tellSent() runs.
        hideAlertView();
        tellSent();
    }
}

void CommentComposer::cancelAct()
{
    resignFields();
    removeFromSuperview();
}

// Removal is due 0.2 seconds after the fade starts, so the composer goes a little over halfway
// through the 0.35-second fade.
void CommentComposer::hideAlertView()
{
    hideAlertAnmation();
    auto me = self();
    RunLoop::main().performAfter<CommentComposer>(
        std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(kRemoveAfterFadeStarts)), me,
        "removeFromSuperview", [](CommentComposer& composer) { composer.removeFromSuperview(); });
}

void CommentComposer::hideAlertAnmation()
{
    // Only the background and the top bar inside it fade; the fields and buttons are children of
    // the composer itself. The block holds the background view, not the composer.
    auto background = bgView;
    UIView::animateWithDuration(kFadeSeconds, [background] { background->setAlpha(0); });
}

bool CommentComposer::textViewShouldChangeTextInRangeReplacementText(UITextView* textView, NSRange range,
                                                                    const std::string& text)
{
    if (TextLengthLimit::takeEdit(*textView, range, text))
        return true;
    showMessage(TextLengthLimit::kTooLongText, kRefusedEditOffset);
    return false;
}

// Tests for an empty text without trimming, so a single space already hides the hint.
void CommentComposer::updatePlaceholder() { textplaceholder->setHidden(!messagebox->text().empty()); }

void CommentComposer::textViewDidBeginEditing(UITextView*)
{
    shiftForKeyboard();
    updatePlaceholder();
}

void CommentComposer::textViewDidEndEditing(UITextView*) { updatePlaceholder(); }

void CommentComposer::textViewDidChange(UITextView*) { updatePlaceholder(); }

void CommentComposer::textFieldDidBeginEditing(UITextField*) { shiftForKeyboard(); }

void CommentComposer::touchesBegan(const UITouchSet&, UIEvent*)
{
    undoKeyboardShift();
    resignFields();
}

// The controls sit in the top 300 points of a 568-point screen; on a shorter one the composer
// moves up so that the keyboard leaves the send button in sight.
void CommentComposer::shiftForKeyboard()
{
    // A height of 480 gives (480 - 568) / 2 = -44, a move of 44 points up; a height of 568 gives
    // 0. The transform is replaced, not added to, so going from one field to the other does not
    // shift twice.
    const CGFloat shift = (frame().size.height - kTallScreenHeight) / 2;
    UIView::beginAnimations("keyboardShift");
    setTransform(CGAffineTransformMakeTranslation(0, shift));
    UIView::commitAnimations();
}

void CommentComposer::undoKeyboardShift()
{
    UIView::beginAnimations("keyboardShift");
    setTransform(CGAffineTransformIdentity);
    UIView::commitAnimations();
}

void CommentComposer::resignFields()
{
    // Both fields are told, so callers need not know which one has the keyboard.
    messagebox->resignFirstResponder();
    codetext->resignFirstResponder();
}
