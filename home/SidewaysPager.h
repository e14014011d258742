#pragma once
#include "platform/ui/UIScrollView.h"

// A paging scroll view that moves sideways only, inside a list that scrolls up and down. A drag
// that goes more up or down than sideways is the list's, so that a pull starting on the pager
// pulls the list; a drag that goes sideways turns the pages and never moves them up or down.
class SidewaysPager : public lumora::UIScrollView {
public:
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
