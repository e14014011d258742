/*
 * Runs the screen on which a paid broadcast or fly-screen message is written; vcType picks the
 * wording, the images and whether the emoji board is cut down. Typed edits pass through
 * PaidMessageLimit before the text view takes them, while emojis and cut texts go in through
 * setText, which also refreshes the counter. The keyboard and the emoji board take turns at the
 * bottom of the screen, and the emoji button's selected state records which is wanted. That state
 * has to be set before showEmojiBoardView or hideEmojiBoardView is called, since each checks it
 * and otherwise does nothing.
 */
#include "room/OptionSendViewController.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "room/BarBoardMoves.h"
#include "room/BarChatInput.h"
#include "room/PaidMessageLimit.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/SendButton.h"

#include <typeinfo>

using namespace lumora;

namespace {

const UIColor kScreenColor = UIColor::rgb255(233, 227, 218);
const UIColor kCounterColor = UIColor::rgb255(93, 119, 32);

// The label is sized to its text, so that placeAfter can set the next one flush against its right
// edge.
std::shared_ptr<UILabel> counterLabel(const std::string& text, NSTextAlignment alignment)
{
    auto label = std::make_shared<UILabel>(CGRectZero);
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(kCounterColor);
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleRightMargin | UIViewAutoresizingFlexibleTopMargin);
    label->setTextAlignment(alignment);
    label->setText(text);
    label->sizeToFit();
    return label;
}

// Moves the view but keeps its size, so it must already be fitted to its text.
void placeAfter(UIView& view, const UIView& before)
{
    CGRect frame = view.frame();
    frame.origin = CGPointMake(before.frame().maxX(), before.frame().origin.y);
    view.setFrame(frame);
}

} // namespace

void OptionSendViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText(vcType == BroadcastType ? "广播" : "飞屏");
    // setup creates the text view and the emoji button used right after it.
    setup();
    _textView->becomeFirstResponder();
    _emojiBtn->setSelected(false);
}

void OptionSendViewController::setup()
{
    auto self = this->self();
    view()->setBackgroundColor(kScreenColor);

    auto textFrame = std::make_shared<UIImageView>(CGRectMake(15, 65, 290, 150));
    // The text view and the emoji button lie inside this image view, so it has to let touches
    // through to them.
    textFrame->setUserInteractionEnabled(true);
    if (auto image = BundleImage::named("option_bg_text"))
        textFrame->setImage(image->resizableImageWithCapInsets(UIEdgeInsets{30, 5, 30, 5}));
    textFrame->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin);
    view()->addSubview(textFrame);
    const CGSize frameSize = textFrame->frame().size;

    // Ends 22 points above the frame's bottom edge, which leaves room for the counter line.
    _textView = std::make_shared<UITextView>(CGRectMake(3, 3, frameSize.width - 6, frameSize.height - 25));
    _textView->setFont(UIFont::systemFontOfSize(18));
    _textView->setReturnKeyType(UIReturnKeySend);
    _textView->setBackgroundColor(UIColor::clearColor());
    _textView->setDelegate(std::static_pointer_cast<UITextViewDelegate>(self));
    textFrame->addSubview(_textView);

    _emojiBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    // Its top, at 118 of the frame's 150 points, overlaps the end of the text view at 128; being
    // added later, the button lies on top there.
    _emojiBtn->setFrame(CGRectMake(8, frameSize.height - 32, 30, 30));
    _emojiBtn->setImage(BundleImage::named("emoj_normal"), UIControlStateNormal);
    _emojiBtn->setImage(BundleImage::named("emoji_pressed"), UIControlStateSelected);
    _emojiBtn->addTarget(self, &OptionSendViewController::clickEmojiBtn, UIControlEventTouchUpInside);
    textFrame->addSubview(_emojiBtn);
    setupCounter(*textFrame);

    // Any vcType other than BroadcastType is treated as a fly screen, as in the title bar.
    const bool broadcast = vcType == BroadcastType;
    _sendBtn = std::make_shared<SendButton>();
    _sendBtn->setFrame(CGRectMake(15, textFrame->frame().maxY() + 15, 290, 42));
    _sendBtn->setTitle((broadcast ? "广播 (价格" : "飞屏 (价格") + std::to_string(price()) + "星币)", UIControlStateNormal);
    _sendBtn->setBackgroundImage(BundleImage::named(broadcast ? "broadcast_send_normal" : "send_flyScreen_normal"),
                                 UIControlStateNormal);
    _sendBtn->setBackgroundImage(BundleImage::named(broadcast ? "broadcast_send_pressed" : "send_flyScreen_pressed"),
                                 UIControlStateHighlighted);
    _sendBtn->addTarget(self, &OptionSendViewController::clickSendBtn, UIControlEventTouchUpInside);
    view()->addSubview(_sendBtn);

    const CGSize viewSize = view()->bounds().size;
    // Starts just below the visible area, its top at the view's bottom edge, until moveEmojiBoard
    // raises it.
    _emojiView = EmojiBoardView::initWithFrame(CGRectMake(0, viewSize.height, viewSize.width, BarBoardMoves::kBoardHeight));
    _emojiView->setDelegate(std::static_pointer_cast<EmojiBoardViewDelegate>(self));
    view()->addSubview(_emojiView);

    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self, &OptionSendViewController::backgroundTapped);
    // As the recognizer's delegate, this controller keeps it off touches meant for the text or a
    // plain button.
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self));
    view()->addGestureRecognizer(tap);
}

// "还能输入 <count> 个字" along the bottom right of the text frame.
void OptionSendViewController::setupCounter(UIView& textFrame)
{
    const CGSize size = textFrame.frame().size;
    auto head = counterLabel("还能输入", NSTextAlignmentLeft);
    // In the frame of 290 by 150 the line starts at x 190, y 130; the number and the tail follow
    // from there.
    head->setFrame(CGRectMake(size.width - 100, size.height - 20, head->frame().size.width, head->frame().size.height));
    _wordCounterLb = counterLabel(std::to_string(wordCount), NSTextAlignmentRight);
    placeAfter(*_wordCounterLb, *head);
    m_counterTail = counterLabel("个字", NSTextAlignmentRight);
    placeAfter(*m_counterTail, *_wordCounterLb);
    for (const auto& label : {head, _wordCounterLb, m_counterTail})
        textFrame.addSubview(label);
}

void OptionSendViewController::updateWordCount()
{
    wordCount = PaidMessageLimit::wordCount(_textView->text());
    _wordCounterLb->setText(std::to_string(wordCount));
    // A change from two digits to one narrows the number, so it is fitted again and the tail moved
    // up to its new right edge. The number's own left edge stays put.
    _wordCounterLb->sizeToFit();
    placeAfter(*m_counterTail, *_wordCounterLb);
}

void OptionSendViewController::setText(const std::string& text)
{
    _textView->setText(text);
    updateWordCount();
}

void OptionSendViewController::viewWillAppear(bool animated)
{
    RootViewController::viewWillAppear(animated);
    // The status bar shows while this screen is up and is hidden again when it goes.
    UIApplication::sharedApplication().setStatusBarHidden(false);
    hideAivLoadingView();
}

void OptionSendViewController::viewWillDisappear(bool animated)
{
    RootViewController::viewWillDisappear(animated);
    UIApplication::sharedApplication().setStatusBarHidden(true);
}

void OptionSendViewController::leftDrawerButtonPress(UIButton*)
{
    dismissViewControllerAnimated(true);
}

bool OptionSendViewController::textViewShouldChangeTextInRangeReplacementText(UITextView*, NSRange range,
                                                                              const std::string& text)
{
    // The return key serves as the send key: its newline is refused, so it does not enter the
    // text. A longer text that merely contains a newline goes on to the limit check.
    if (text == "\n") {
        clickSendBtn(nullptr);
        return false;
    }
    const auto verdict = PaidMessageLimit::checkEdit(_textView->text(), range, text);
    if (verdict.accept)
        return true;
    // The verdict may bring a shortened text to show instead. It is set here and the edit still
    // refused below, or the view would apply the edit on top of it.
    if (verdict.cutText)
        setText(*verdict.cutText);
    showMessage("内容不超过40字", -40);
    return false;
}

void OptionSendViewController::textViewDidBeginEditing(UITextView*)
{
    // Unselected first, because hideEmojiBoardView leaves the board up while the button is
    // selected.
    _emojiBtn->setSelected(false);
    hideEmojiBoardView();
    updateWordCount();
}

void OptionSendViewController::emojiBoardView(EmojiBoardView*, int, const std::optional<std::string>& emojicoder)
{
    // Measured before the emoji is added, in UTF-16 units: a text of exactly kMostUnitsBeforeEmoji
    // still takes one more, and so may end up longer than that.
    if (utf16Length(_textView->text()) > PaidMessageLimit::kMostUnitsBeforeEmoji) {
        showMessage("字数超过限制!");
        return;
    }
    // The emoji goes at the end of the text, wherever the cursor is; without a code nothing
    // changes.
    if (emojicoder)
        setText(_textView->text() + *emojicoder);
}

void OptionSendViewController::emojiBoardViewDeleteEmoji()
{
    // No result means there is nothing to put in place of the text, which then stays as it is.
    if (auto shorter = BarChatInput::backEmojiStringWithOriginString(_textView->text()))
        setText(*shorter);
}

void OptionSendViewController::clickEmojiBtn(UIButton*)
{
    // Toggled before anything else, since the branches and the show and hide calls below go by the
    // new state.
    _emojiBtn->setSelected(!_emojiBtn->isSelected());
    if (_emojiBtn->isSelected()) {
        // The keyboard leaves before the board rises into its place; the other branch lowers the
        // board before calling the keyboard back.
        _textView->resignFirstResponder();
        // A broadcast keeps to the normal emojis.
        if (vcType == BroadcastType)
            _emojiView->hideOptionBtns();
        showEmojiBoardView();
    } else {
        hideEmojiBoardView();
        _textView->becomeFirstResponder();
    }
}

void OptionSendViewController::showEmojiBoardView()
{
    if (_emojiBtn->isSelected())
        moveEmojiBoard(true);
}

void OptionSendViewController::hideEmojiBoardView()
{
    if (!_emojiBtn->isSelected())
        moveEmojiBoard(false);
}

// The board rises to the bottom of the view or leaves it; the button follows at the end.
void OptionSendViewController::moveEmojiBoard(bool up)
{
    const CGFloat top = view()->bounds().size.height - (up ? BarBoardMoves::kBoardHeight : 0);
    // The callback holds the button itself and not the controller, so it does not need the
    // controller to be alive. It sets the state again to match the move that has just ended.
    BarBoardMoves::moveTop(_emojiView, top, UIViewAnimationOptionCurveEaseInOut,
                           [button = _emojiBtn, up](bool) { button->setSelected(up); });
}

void OptionSendViewController::backgroundTapped(UITapGestureRecognizer* recognizer)
{
    // The recognizer sits on the whole view and so also hears taps on the emoji board; those must
    // not close it. The board's frame and the tap's location are both in the view's coordinates.
    if (_emojiView->frame().contains(recognizer->locationInView(view().get())))
        return;
    _textView->resignFirstResponder();
    // Cleared before the hide call, which would otherwise do nothing.
    if (_emojiBtn->isSelected())
        _emojiBtn->setSelected(false);
    hideEmojiBoardView();
}

// A tap on a plain button is the button's, and a tap in the text the text's: it keeps or takes
// the keyboard there.
bool OptionSendViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch* touch)
{
    auto view = touch ? touch->view() : nullptr;
    // With no view to judge by, the recognizer gets the touch.
    if (!view)
        return true;
    // typeid on a reference gives the object's actual class. The match is exact: a button of a
    // class derived from UIButton does not count as plain, so the recognizer receives touches on
    // it too.
    const UIView& touched = *view;
    return typeid(touched) != typeid(UIButton) && !view->isDescendantOfView(_textView.get());
}
