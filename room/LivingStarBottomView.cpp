/*
 * Builds a chat bar and keeps one input board at a time open beneath it. Button taps, the start of
 * editing and the return key lead to showWithBoardViewType, which closes the old board, records
 * the new type in _curShowType and opens the new one. For the keyboard, the bar itself moves only
 * when the system's notification brings the frame. Text leaves through actionSendMessage to a
 * weakly held delegate.
 */
#include "room/LivingStarBottomView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIKeyboard.h"
#include "room/BarBoardMoves.h"
#include "room/BarChatInput.h"
#include "shell/ui/BundleImage.h"

using namespace lumora;

std::shared_ptr<LivingStarBottomView> LivingStarBottomView::initWithFrame(const CGRect& frame)
{
    auto bar = std::make_shared<LivingStarBottomView>(frame);
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleBottomMargin);
    // Setup runs after make_shared because both steps call self(), which needs an owning
    // shared_ptr and would throw in the constructor.
    bar->setupViews();
    bar->registerNotifications();
    return bar;
}

LivingStarBottomView::~LivingStarBottomView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

void LivingStarBottomView::setupViews()
{
    auto self = this->self();
    auto gift = UIButton::buttonWithType(UIButtonTypeCustom);
    gift->setFrame(CGRectMake(10, 2, 40, 40));
    gift->setImage(BundleImage::named("sendgiftbtnn"), UIControlStateNormal);
    gift->setImage(BundleImage::named("sendgiftbtnp"), UIControlStateHighlighted);
    gift->addTarget(self, &LivingStarBottomView::actionGift, UIControlEventTouchUpInside);
    addSubview(gift);

    // Each x follows from the control before it: the gift button ends at 50, the input runs from
    // 60 to 260, and the emoji button from 270 to 310.
    m_textView = BarChatInput::makeInput(CGRectMake(gift->frame().maxX() + 10, 2, 200, 40));
    m_textView->setDelegate(std::static_pointer_cast<GrowingTextViewDelegate>(self));
    addSubview(m_textView);

    m_emojiBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_emojiBtn->setFrame(CGRectMake(m_textView->frame().maxX() + 10, 2, 40, 40));
    m_emojiBtn->setImage(BundleImage::named("addemotionbtnn"), UIControlStateNormal);
    m_emojiBtn->setImage(BundleImage::named("keyBoard_normal"), UIControlStateSelected);
    m_emojiBtn->addTarget(self, &LivingStarBottomView::actionEmoji, UIControlEventTouchUpInside);
    addSubview(m_emojiBtn);
}

void LivingStarBottomView::registerNotifications()
{
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver<LivingStarBottomView>(
        self(), [](LivingStarBottomView& bar, const Notification& note) { bar.keyboardWillShow(note); },
        UIKeyboardWillShowNotification);
    center.addObserver<LivingStarBottomView>(
        self(), [](LivingStarBottomView& bar, const Notification&) { bar.keyboardWillHide(); },
        UIKeyboardWillHideNotification);
}

// Unlike a bare change of the stored type, a change closes the board that was up, as the live
// room's bar does, so that no two boards are up at once.
void LivingStarBottomView::showWithBoardViewType(int16_t type)
{
    // Also ends the loop with the text view: showKeyBoard gives it focus, editing begins, and
    // growingTextViewDidBeginEditing asks for Keyboard again, which is already the stored type.
    if (type == _curShowType)
        return;
    // Must come before the new type is stored, since closing Gift writes Default into
    // _curShowType. Going from Gift to Emoji, the field passes through Default and ends at Emoji.
    dismissWithBoardViewType(_curShowType);
    _curShowType = type;
    switch (type) {
    case Default: showDefaultBoard(); break;
    case Keyboard: showKeyBoard(); break;
    case Emoji: showEmojiBoard(); break;
    default: break; // the gift panel, and types this bar does not know, show nothing here
    }
}

void LivingStarBottomView::dismissWithBoardViewType(int16_t type)
{
    switch (type) {
    case Keyboard: dismissKeyBoard(); break;
    case Emoji: dismissEmojiBoard(); break;
    // No view of this bar belongs to the gift panel, so closing it only resets the type. The other
    // boards leave the type to the caller.
    case Gift: _curShowType = Default; break;
    default: break;
    }
}

void LivingStarBottomView::showDefaultBoard()
{
    dismissEmojiBoard();
    dismissKeyBoard();
    // Rests the bar on the bottom edge of its host: with a host 480 high and a bar 44 high, the
    // top goes to 436.
    BarBoardMoves::moveBarTop(*this, BarBoardMoves::hostHeight(*this) - frame().size.height,
                              UIViewAnimationOptionCurveEaseOut);
}

void LivingStarBottomView::showKeyBoard()
{
    auto inner = m_textView->internalTextView();
    // When the user tapped into the input it already has focus, and nothing is left to do here.
    if (!inner->isFirstResponder())
        inner->becomeFirstResponder();
}

void LivingStarBottomView::dismissKeyBoard()
{
    auto inner = m_textView->internalTextView();
    if (inner->isFirstResponder())
        inner->resignFirstResponder();
}

void LivingStarBottomView::showEmojiBoard()
{
    // The bar is the board's delegate, so picked emoji, deletions and the send button come back to
    // the methods below.
    BarBoardMoves::raiseEmojiBoard(*this, m_emojiView, *m_emojiBtn,
                                   std::static_pointer_cast<EmojiBoardViewDelegate>(self()),
                                   UIViewAnimationOptionCurveEaseIn);
}

void LivingStarBottomView::dismissEmojiBoard()
{
    BarBoardMoves::lowerEmojiBoard(*this, m_emojiView, *m_emojiBtn, UIViewAnimationOptionCurveEaseOut);
}

void LivingStarBottomView::keyboardWillShow(const Notification& notification)
{
    // The notification is sent for any text field in the app; the bar rises only for its own.
    if (!m_textView->internalTextView()->isFirstResponder())
        return;
    const CGRect* end = notification.info<CGRect>(UIKeyboardFrameEndUserInfoKey);
    m_keyboardHeight = end ? static_cast<float>(end->size.height) : 0;
    // A keyboard top at 264 puts a bar 44 high at 220. Without a frame in the notification, the
    // host's height stands in and the bar rests at the bottom.
    const CGFloat keyboardTop = end ? end->origin.y : BarBoardMoves::hostHeight(*this);
    BarBoardMoves::moveBarTop(*this, keyboardTop - frame().size.height);
}

void LivingStarBottomView::keyboardWillHide()
{
    // In a switch to the emoji board the keyboard hides too, and going to Default then would close
    // the board just opened. If the input has already lost focus, whoever took it away decides
    // where the bar goes.
    if (m_textView->internalTextView()->isFirstResponder() && _curShowType != Emoji)
        showWithBoardViewType(Default);
}

void LivingStarBottomView::actionSendMessage()
{
    if (!m_textView->hasText())
        return;
    // The delegate is not kept alive by the bar; once it is gone, the text is not sent and stays
    // in the input.
    if (auto d = delegate())
        d->clickSendChatMessage(m_textView->text(), true);
}

void LivingStarBottomView::emojiBoardView(EmojiBoardView*, int, const std::optional<std::string>& emojicoder)
{
    if (emojicoder)
        BarChatInput::appendEmojiCode(*m_textView, *emojicoder);
}

void LivingStarBottomView::emojiBoardViewDeleteEmoji()
{
    BarChatInput::deleteLastEmoji(*m_textView);
}

void LivingStarBottomView::emojiBoardView(EmojiBoardView*, UIButton*)
{
    // With nothing typed, the emoji board stays open.
    if (!m_textView->hasText())
        return;
    showWithBoardViewType(Default);
    actionSendMessage();
}

void LivingStarBottomView::growingTextViewDidBeginEditing(GrowingTextView*)
{
    // Tapping into the input while the emoji board is up closes that board through this call.
    showWithBoardViewType(Keyboard);
}

bool LivingStarBottomView::growingTextViewShouldReturn(GrowingTextView*)
{
    actionSendMessage();
    // Unlike the emoji board's send button, the return key closes the keyboard even when there was
    // no text to send.
    showWithBoardViewType(Default);
    return true;
}

void LivingStarBottomView::growingTextViewWillChangeHeight(GrowingTextView* input, CGFloat height)
{
    BarChatInput::followInputHeight(*this, *input, height);
}
