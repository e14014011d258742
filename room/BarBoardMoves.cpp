/*
 * Slides a bottom bar and its board by animating their top edges, with positions taken from the
 * bar's superview. Raising starts two animations of equal length and curve, so bar and board
 * travel together; lowering moves the board and leaves the bar to the caller. The emoji pair adds
 * the button's state and the board's lifetime on top of that.
 */
#include "room/BarBoardMoves.h"

using namespace lumora;

namespace BarBoardMoves {

void moveTop(const std::shared_ptr<UIView>& view, CGFloat top, unsigned curve, UIView::Completion completion)
{
    UIView::animateWithDuration(
        kSeconds, 0, curve,
        [view, top] {
            CGRect frame = view->frame();
            frame.origin.y = top;
            view->setFrame(frame);
        },
        std::move(completion));
}

CGFloat hostHeight(const UIView& bar)
{
    return bar.superview() ? bar.superview()->bounds().size.height : 0;
}

void moveBarTop(UIView& bar, CGFloat top, unsigned curve)
{
    moveTop(bar.shared_from_this(), top, curve);
}

CGRect boardFrameBelow(const UIView& bar)
{
    const CGFloat width = bar.superview() ? bar.superview()->bounds().size.width : 0;
    return CGRectMake(0, hostHeight(bar), width, kBoardHeight);
}

void raiseBoard(UIView& bar, const std::shared_ptr<UIView>& board, unsigned curve)
{
    // In a superview 480 high the board's top goes to 480 - 216 = 264, and a bar 73 high goes to
    // 264 - 73 = 191, resting on the board.
    const CGFloat boardTop = hostHeight(bar) - kBoardHeight;
    moveBarTop(bar, boardTop - bar.frame().size.height, curve);
    moveTop(board, boardTop, curve);
}

void lowerBoard(const UIView& bar, std::shared_ptr<UIView> board, unsigned curve)
{
    // The completion holds its own reference, which keeps the board alive until it has been
    // removed, even after the bar has let go.
    moveTop(board, hostHeight(bar), curve, [board](bool) { board->removeFromSuperview(); });
}

void raiseEmojiBoard(UIView& bar, std::shared_ptr<EmojiBoardView>& board, UIButton& emojiButton,
                     std::weak_ptr<EmojiBoardViewDelegate> delegate, unsigned curve)
{
    emojiButton.setSelected(true);
    if (!bar.superview())
        return;
    if (!board) {
        board = EmojiBoardView::initWithFrame(boardFrameBelow(bar));
        bar.superview()->addSubview(board);
        board->setDelegate(std::move(delegate));
    }
    raiseBoard(bar, board, curve);
}

void lowerEmojiBoard(const UIView& bar, std::shared_ptr<EmojiBoardView>& board, UIButton& emojiButton, unsigned curve)
{
    if (!board)
        return;
    emojiButton.setSelected(false);
    lowerBoard(bar, std::move(board), curve);
    board = nullptr;
}

} // namespace BarBoardMoves
