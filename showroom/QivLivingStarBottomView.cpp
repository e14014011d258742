/*
 * Runs the chat bar as a small state machine: _curShowType names the open board, and
 * showWithBoardViewType closes the old board, stores the new type and opens it. Button taps, the
 * start of editing and a closing keyboard go through that method, while an opening keyboard sets
 * the state itself once the bar has moved. The emoji board and the gift panel are made on demand
 * and added beside the bar, so they need it to have a superview. Text and gift requests go out to
 * a weakly held delegate.
 */
#include "showroom/QivLivingStarBottomView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIKeyboard.h"
#include "showroom/FrameAnimation.h"
#include "showroom/QivImage.h"

using namespace lumora;

namespace {

constexpr size_t kScrollFromLength = 3;

void slideTop(std::shared_ptr<UIView> view, CGFloat top, double seconds, std::function<void()> done = {})
{
    animateFrame(std::move(view), seconds, [top](CGRect& frame) { frame.origin.y = top; }, std::move(done));
}

} // namespace

std::shared_ptr<QivLivingStarBottomView> QivLivingStarBottomView::initWithFrame(const CGRect& frame)
{
    auto bar = std::make_shared<QivLivingStarBottomView>(frame);
    // Kept out of the constructor because build() registers self() as target and delegate, which
    // needs an owning shared_ptr.
    bar->build();
    return bar;
}

QivLivingStarBottomView::~QivLivingStarBottomView()
{
    // The observers added in build() capture a raw this, so they have to go when the bar does.
    NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QivLivingStarBottomView> QivLivingStarBottomView::self()
{
    return std::static_pointer_cast<QivLivingStarBottomView>(shared_from_this());
}

void QivLivingStarBottomView::build()
{
    const CGFloat width = bounds().size.width;
    setAutoresizingMask(UIViewAutoresizingFlexibleBottomMargin);

    m_giftButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_giftButton->setFrame(CGRectMake(10, 8, 28, 28));
    m_giftButton->setImage(QivImage::named("bottom_gift_btn.png"), UIControlStateNormal);
    m_giftButton->setImage(QivImage::named("bottom_gift_btn.png"), UIControlStateHighlighted);
    m_giftButton->addTarget(self(), &QivLivingStarBottomView::actionGift, UIControlEventTouchUpInside);
    addSubview(m_giftButton);

    auto field = std::make_shared<UIImageView>(CGRectMake(46, 3, 228, 38));
    if (auto background = QivImage::named("bottom_input.png"))
        field->setImage(background->stretchableImageWithLeftCapWidth(5, 10));
    field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(field);

    m_text = std::make_shared<GrowingTextView>(CGRectMake(48, 4, 220, 36));
    m_text->setContentInset(UIEdgeInsetsMake(5, 0, 5, 0));
    m_text->setMinNumberOfLines(1);
    m_text->setMaxNumberOfLines(2);
    m_text->setReturnKeyType(UIReturnKeySend);
    m_text->setFont(UIFont::systemFontOfSize(15));
    m_text->setTextColor(UIColor::whiteColor());
    m_text->internalTextView()->setScrollIndicatorInsets(UIEdgeInsetsMake(5, 0, 5, 0));
    m_text->setDelegate(std::static_pointer_cast<GrowingTextViewDelegate>(self()));
    addSubview(m_text);

    m_emojiButton = UIButton::buttonWithType(UIButtonTypeCustom);
    m_emojiButton->setFrame(CGRectMake(width - 41, 6, 31, 31));
    m_emojiButton->setImage(QivImage::named("bottom_face_btn"), UIControlStateNormal);
    m_emojiButton->setImage(QivImage::named("bottom_keyboard_btn"), UIControlStateSelected);
    m_emojiButton->addTarget(self(), &QivLivingStarBottomView::actionEmoji, UIControlEventTouchUpInside);
    addSubview(m_emojiButton);

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, [this](const Notification& note) { keyboardWillShow(note); }, UIKeyboardWillShowNotification);
    center.addObserver(this, [this](const Notification&) { keyboardWillHide(); }, UIKeyboardWillHideNotification);
}

CGFloat QivLivingStarBottomView::superHeight() const
{
    // Without a superview the bar's own bottom edge stands in: at y 416 and height 44 this gives
    // 460, so show() works out 416 again and nothing moves.
    return superview() ? superview()->bounds().size.height : frame().origin.y + frame().size.height;
}

void QivLivingStarBottomView::moveTop(CGFloat top, std::function<void()> done)
{
    slideTop(self(), top, kMoveSeconds, std::move(done));
}

void QivLivingStarBottomView::show()
{
    // Uses the current height, as the field may have grown: in a 460-point superview a 44-point
    // bar rests at 416, a 60-point one at 400.
    const CGFloat top = superHeight() - frame().size.height;
    if (frame().origin.y != top)
        moveTop(top);
}

void QivLivingStarBottomView::hide()
{
    const CGFloat top = superHeight();
    if (frame().origin.y != top)
        moveTop(top);
}

void QivLivingStarBottomView::updateGiftViewUserCoin()
{
    if (m_gift)
        m_gift->updateCoin();
}

void QivLivingStarBottomView::showWithBoardViewType(short type)
{
    // Also stops recursion: if becoming first responder reports the start of editing, that calls
    // back with BoardKeyboard, which is already stored.
    if (type == _curShowType)
        return;
    dismissWithBoardViewType(_curShowType);
    // Stored after the dismissal, because giving up the keyboard may run keyboardWillHide, which
    // switches to BoardDefault on the way; the requested type then still wins.
    _curShowType = type;
    switch (type) {
    case BoardDefault: return showDefaultBoard();
    case BoardKeyboard: return showKeyBoard();
    case BoardEmoji: return showEmojiBoard();
    case BoardGift: return showGiftView();
    default: return;
    }
}

void QivLivingStarBottomView::dismissWithBoardViewType(short type)
{
    switch (type) {
    case BoardKeyboard:
        if (m_text->isEditing())
            m_text->resignFirstResponder();
        return;
    case BoardEmoji: return dismissEmojiBoard();
    // Only the state is reset. The panel stays up until it reports its own removal, which clears
    // m_gift.
    case BoardGift: _curShowType = BoardDefault; return;
    default: return;
    }
}

void QivLivingStarBottomView::showDefaultBoard()
{
    show();
}

void QivLivingStarBottomView::showKeyBoard()
{
    // When a tap in the field began the editing, keyboardWillShow moves the bar instead.
    if (m_text->isEditing())
        return;
    m_text->becomeFirstResponder();
    // Uses the height from the latest keyboard notification, 0 before the first; keyboardWillShow
    // moves the bar again with the actual one.
    moveTop(superHeight() - gkeyBoardHeight - frame().size.height);
}

void QivLivingStarBottomView::keyboardWillShow(const Notification& note)
{
    // The notification is sent for any field's keyboard; the bar follows only its own.
    if (!m_text->isEditing())
        return;
    if (const CGRect* end = note.info<CGRect>(UIKeyboardFrameEndUserInfoKey))
        gkeyBoardHeight = end->size.height;
    // Back to the face picture, so the next tap on the button opens the emoji board.
    m_emojiButton->setSelected(false);
    std::weak_ptr<QivLivingStarBottomView> weak = self();
    // A keyboard closed while the bar was still moving leaves the board state alone.
    moveTop(superHeight() - gkeyBoardHeight - frame().size.height, [weak] {
        if (auto bar = weak.lock(); bar && bar->m_text->isEditing())
            bar->_curShowType = BoardKeyboard;
    });
}

void QivLivingStarBottomView::keyboardWillHide()
{
    // If the emoji board has already taken over, the state differs and the bar is not pulled back
    // down.
    if (_curShowType == BoardKeyboard)
        showWithBoardViewType(BoardDefault);
}

void QivLivingStarBottomView::showEmojiBoard()
{
    m_emojiButton->setSelected(true);
    UIView* parent = superview();
    if (!parent)
        return;
    const CGFloat height = superHeight();
    if (!m_emoji) {
        // Starts just below the superview's visible area, so that it can slide in from the bottom
        // edge.
        m_emoji = EmojiBoardView::initWithFrame(CGRectMake(0, height, parent->bounds().size.width, kEmojiBoardHeight));
        parent->addSubview(m_emoji);
        m_emoji->setDelegate(std::static_pointer_cast<EmojiBoardViewDelegate>(self()));
    }
    // Bar and board move for the same time and end edge to edge: in 460 points the board's top is
    // 244 and a 44-point bar's is 200.
    moveTop(height - kEmojiBoardHeight - frame().size.height);
    slideTop(m_emoji, height - kEmojiBoardHeight, kMoveSeconds);
}

void QivLivingStarBottomView::dismissEmojiBoard()
{
    // Emptying m_emoji at once lets a new board open while this one is still sliding out, and
    // makes a second dismissal return early. The callback's copy keeps the old board alive until
    // it is removed.
    auto board = std::move(m_emoji);
    if (!board)
        return;
    m_emojiButton->setSelected(false);
    slideTop(board, superHeight(), kMoveSeconds, [board] { board->removeFromSuperview(); });
}

void QivLivingStarBottomView::showGiftView()
{
    // The keyboard or the emoji board closes first and the bar goes back to its place.
    showWithBoardViewType(BoardDefault);
    UIView* parent = superview();
    // A panel already up is not stacked with a second. The state is BoardDefault by now, so
    // isActing() is false while the panel is open and a later tap on the gift button gets through
    // again.
    if (m_gift || !parent)
        return;
    const CGRect bounds = parent->bounds();
    m_gift = QivGiftView::initWithFrame(bounds);
    CGRect frame = m_gift->frame();
    // Placed one full height down before it is added, so the panel slides up over the superview
    // from below.
    frame.origin.y = bounds.size.height;
    m_gift->setFrame(frame);
    m_gift->setDelegate(std::static_pointer_cast<QivGiftViewDelegate>(self()));
    parent->addSubview(m_gift);
    m_gift->updateData();
    slideTop(m_gift, bounds.origin.y, kGiftSlideSeconds);
}

void QivLivingStarBottomView::actionGift()
{
    showWithBoardViewType(BoardGift);
}

void QivLivingStarBottomView::actionEmoji()
{
    // Selected means the button shows the keyboard picture, so the tap swaps the emoji board for
    // the keyboard.
    showWithBoardViewType(m_emojiButton->isSelected() ? BoardKeyboard : BoardEmoji);
}

void QivLivingStarBottomView::actionSendMessage()
{
    const std::string text = m_text->text();
    if (text.empty())
        return;
    if (auto target = delegate())
        target->QivLivingStarBottomViewTextViewDidSendText(this, text);
}

bool QivLivingStarBottomView::growingTextViewShouldReturn(GrowingTextView*)
{
    actionSendMessage();
    // The board closes even when the field was empty and nothing was sent.
    showWithBoardViewType(BoardDefault);
    return true;
}

void QivLivingStarBottomView::growingTextViewWillChangeHeight(GrowingTextView* view, CGFloat height)
{
    const CGFloat old = view->frame().size.height;
    CGRect frame = this->frame();
    // Keeps the bottom edge still: when the field grows from 36 to 54, the bar's top rises by 18
    // and its height gains 18.
    frame.origin.y += old - height;
    frame.size.height += height - old;
    setFrame(frame);
    // Scrolls the inner view to the end of its content, keeping the last line in sight as the
    // field changes height.
    if (utf16Length(view->text()) >= kScrollFromLength) {
        auto inner = view->internalTextView();
        inner->setContentOffset(CGPointMake(0, inner->contentSize().height - inner->bounds().size.height));
    }
}

void QivLivingStarBottomView::emojiBoardView(EmojiBoardView*, int, const std::optional<std::string>& emojicoder)
{
    // The code goes on the end of the text, wherever the cursor is.
    if (emojicoder)
        m_text->setText(m_text->text() + *emojicoder);
}

void QivLivingStarBottomView::emojiBoardViewDeleteEmoji()
{
    if (m_text->hasText())
        m_text->setText(backEmojiStringWithOriginString(m_text->text()));
}

void QivLivingStarBottomView::emojiBoardView(EmojiBoardView*, UIButton*)
{
    // With nothing to send the emoji board stays open; otherwise it closes before the text is
    // handed on.
    if (!m_text->hasText())
        return;
    showWithBoardViewType(BoardDefault);
    actionSendMessage();
}

std::string QivLivingStarBottomView::backEmojiStringWithOriginString(const std::string& text)
{
    // Calling back() on an empty string is undefined, so this check has to come first.
    if (text.empty())
        return text;
    if (text.back() == ']') {
        // Searches from the end, so only the last code goes: "[a]b[c]" becomes "[a]b". A "]" with
        // no "[" before it falls through and loses just that one character.
        if (auto open = text.rfind('['); open != std::string::npos)
            return text.substr(0, open);
    }
    // One character off the end, never half of one.
    return utf16Prefix(text, utf16Length(text) - 1);
}

void QivLivingStarBottomView::QivGiftViewActionCharge(QivGiftView*)
{
    // The local shared_ptr keeps the delegate alive for the length of the call; if it is already
    // gone, the request is dropped.
    if (auto target = delegate())
        target->QivGiftViewActionCharge(m_gift.get());
}

void QivLivingStarBottomView::QivGiftViewActionSend(QivGiftView*)
{
    if (auto target = delegate())
        target->QivGiftViewActionSend(m_gift.get());
}
