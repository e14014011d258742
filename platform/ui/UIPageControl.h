#pragma once
#include "platform/ui/UIControl.h"

namespace lumora {

// A row of page dots, the current one brighter. A tap right of the centre moves to the next
// page, left of it to the previous one, and sends the value-changed event.
class UIPageControl : public UIControl {
public:
    using UIControl::UIControl;

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(const CGRect& rect) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
};

} // namespace lumora
