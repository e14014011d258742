#pragma once
#include "platform/ui/UIControl.h"

// A row of page dots, the current one brighter. A tap right of the centre moves to the next
// page, left of it to the previous one, and sends the value-changed event.
class PageControl : public lumora::UIControl {
public:
    using UIControl::UIControl;

    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page);

    void touchesEnded(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void drawRect(const lumora::CGRect& rect) override;

private:
    int m_numberOfPages = 0;
    int m_currentPage = 0;
};
