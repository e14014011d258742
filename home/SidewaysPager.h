#pragma once
#include "platform/ui/UIScrollView.h"

// A paging scroll view that moves sideways only, inside a list that scrolls up and down. A drag
// is decided once it has moved kDecisionSlop points: one that went more up or down than sideways
// is the list's, so that a pull starting on the pager pulls the list; one that went sideways
// turns the pages and never moves them up or down. A touch that lifts before is a tap.
class SidewaysPager : public lumora::UIScrollView {
public:
    // A finger or a mouse drifts a point or two as it lands, often across the way it then goes;
    // ten points is past that drift yet short of a deliberate move, and is where a pan gesture
    // begins (UIPanGestureRecognizer::kMinimumDistance), so an enclosing drawer's pan and the
    // pager decide on the same move.
    static constexpr lumora::CGFloat kDecisionSlop = 10;

    using UIScrollView::UIScrollView;

    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void touchesMoved(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void touchesEnded(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void touchesCancelled(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;

private:
    enum class Drag { Undecided, Pages, List };
    Drag m_drag = Drag::Undecided;
    lumora::CGPoint m_start;
};
