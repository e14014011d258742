// Which board is up under the bar, and the bar's moves above it.
#include "room/LiveBottomView.h"

#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIKeyboard.h"
#include "room/BarBoardMoves.h"

using namespace lumora;

// Takes down the old board, then raises the new one. Setting the type that is already current does
// nothing, so the delegate hears nothing either.
void LiveBottomView::setCurShowType(int32_t type)
{
    if (type == m_curShowType)
        return;
    // Must run before the assignment, since dismissBoard() picks what to lower from the old
    // m_curShowType.
    dismissBoard();
    m_curShowType = type;
    showBoard();
}

// Runs twice per change, with the old type and then the new: going from None to EmojiBoard, the
// delegate reads isActing() as false, then true.
void LiveBottomView::tellActing()
{
    if (auto d = delegate())
        d->liveBottomViewIsActing(this);
}

void LiveBottomView::dismissBoard()
{
    turnOffAddBtn();
    tellActing();
    switch (m_curShowType) {
    case EmojiBoard: dismissEmojiBoard(); break;
    case OptionBoard: dismissOptionBoard(); break;
    case Keyboard: dismissKeyBoard(); break;
    default: break;
    }
}

void LiveBottomView::showBoard()
{
    tellActing();
    switch (m_curShowType) {
    case None: showNoneBoard(); break;
    case EmojiBoard: showEmojiBoard(); break;
    case OptionBoard:
        turnOnAddBtn();
        showOptionBoard();
        break;
    case Keyboard: showKeyBoard(); break;
    default: break;
    }
}

void LiveBottomView::showEmojiBoard()
{
    BarBoardMoves::raiseEmojiBoard(*this, m_emojiView, *m_emojiBtn, std::static_pointer_cast<EmojiBoardViewDelegate>(self()));
}

void LiveBottomView::dismissEmojiBoard()
{
    BarBoardMoves::lowerEmojiBoard(*this, m_emojiView, *m_emojiBtn);
}

void LiveBottomView::showOptionBoard()
{
    // The board becomes a sibling of the bar, so it needs the bar's superview.
    if (!superview())
        return;
    if (!m_optionView) {
        m_optionView = OptionBoardView::initWithFrame(BarBoardMoves::boardFrameBelow(*this));
        superview()->addSubview(m_optionView);
        m_optionView->setDelegate(std::static_pointer_cast<OptionBoardViewDelegate>(self()));
        m_optionBtn->setSelected(true);
    }
    BarBoardMoves::raiseBoard(*this, m_optionView);
}

void LiveBottomView::dismissOptionBoard()
{
    if (!m_optionView)
        return;
    m_optionBtn->setSelected(false);
    // The member gives up its reference here and ends up null, so the next showOptionBoard()
    // builds a fresh board.
    BarBoardMoves::lowerBoard(*this, std::move(m_optionView));
    m_optionView = nullptr;
}

void LiveBottomView::showKeyBoard()
{
    // Uses the last keyboard height seen, 216 until a notification brings another: in a host 667
    // high, a 75-point bar gets its top at 667 - 216 - 75 = 376.
    if (m_textView->internalTextView()->isFirstResponder())
        BarBoardMoves::moveBarTop(*this, BarBoardMoves::hostHeight(*this) - m_keyboardHeight - frame().size.height);
}

void LiveBottomView::dismissKeyBoard()
{
    if (m_textView->internalTextView()->isFirstResponder())
        m_textView->internalTextView()->resignFirstResponder();
}

void LiveBottomView::showNoneBoard()
{
    const CGFloat top = BarBoardMoves::hostHeight(*this) - frame().size.height;
    if (frame().origin.y != top)
        BarBoardMoves::moveBarTop(*this, top);
}

void LiveBottomView::keyboardWillShow(const Notification& notification)
{
    // A keyboard raised for some other input leaves the bar where it is.
    if (!m_textView->internalTextView()->isFirstResponder())
        return;
    const CGRect* end = notification.info<CGRect>(UIKeyboardFrameEndUserInfoKey);
    // Without an end frame the height counts as 0, which puts the bar at the host's bottom edge.
    m_keyboardHeight = end ? static_cast<float>(end->size.height) : 0;
    BarBoardMoves::moveBarTop(*this, BarBoardMoves::hostHeight(*this) - m_keyboardHeight - frame().size.height);
}

void LiveBottomView::turnOnAddBtn()
{
    auto plus = addimageview;
    // 0.785 radians is about 45 degrees.
    UIView::animateWithDuration(1.0, [plus] { plus->setTransform(CGAffineTransformMakeRotation(0.785)); });
}

void LiveBottomView::turnOffAddBtn()
{
    auto plus = addimageview;
    UIView::animateWithDuration(1.0, [plus] { plus->setTransform(CGAffineTransformIdentity); });
}
