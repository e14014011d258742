#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"
#include "shell/ui/EmojiBoardView.h"

#include <memory>

// How a bottom bar and the board under it move in the bar's superview: the board rises from
// below the superview's bottom edge to its full 216 points, the bar riding on top of it, in a
// quarter of a second.
namespace BarBoardMoves {

inline constexpr lumora::CGFloat kBoardHeight = 216;
inline constexpr double kSeconds = 0.25;

// Height of the bar's superview (0 without one).
lumora::CGFloat hostHeight(const lumora::UIView& bar);
// Animates the view's top edge to `top`, keeping its size.
void moveTop(const std::shared_ptr<lumora::UIView>& view, lumora::CGFloat top, unsigned curve,
             lumora::UIView::Completion completion = {});
// Animates the bar's top edge to `top`.
void moveBarTop(lumora::UIView& bar, lumora::CGFloat top, unsigned curve = lumora::UIViewAnimationOptionCurveEaseInOut);
// A board's frame just below the superview's bottom edge, as wide as the superview.
lumora::CGRect boardFrameBelow(const lumora::UIView& bar);
void raiseBoard(lumora::UIView& bar, const std::shared_ptr<lumora::UIView>& board,
                unsigned curve = lumora::UIViewAnimationOptionCurveEaseInOut);
// Takes the board down and out of its superview once it is out of sight. The bar lets go of
// it at once, so that a board asked for again meanwhile is a new one.
void lowerBoard(const lumora::UIView& bar, std::shared_ptr<lumora::UIView> board,
                unsigned curve = lumora::UIViewAnimationOptionCurveEaseInOut);

// Raises the bar's emoji board (made below the superview when there is none yet) and selects
// the emoji button, which then shows the keyboard's picture.
void raiseEmojiBoard(lumora::UIView& bar, std::shared_ptr<EmojiBoardView>& board, lumora::UIButton& emojiButton,
                     std::weak_ptr<EmojiBoardViewDelegate> delegate,
                     unsigned curve = lumora::UIViewAnimationOptionCurveEaseInOut);
// Takes the emoji board down, if there is one, and lets go of it.
void lowerEmojiBoard(const lumora::UIView& bar, std::shared_ptr<EmojiBoardView>& board, lumora::UIButton& emojiButton,
                     unsigned curve = lumora::UIViewAnimationOptionCurveEaseInOut);

} // namespace BarBoardMoves
