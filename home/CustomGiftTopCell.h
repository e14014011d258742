#pragma once
#include "home/TopCellContentView.h"
#include "platform/ui/TextLayout.h"

// Paints a gift row: the gift's picture, name and count, the star's nickname and level icon.
class CustomGiftTopCellContentView : public TopCellContentView<GiftTopCell> {
public:
    using TopCellContentView::TopCellContentView;
    void drawRect(const lumora::CGRect& rect) override;

private:
    lumora::TextLayout m_giftName, m_giftNum, m_nickName;
};

class CustomGiftTopCell : public DrawnTopCell<GiftTopCell, CustomGiftTopCellContentView> {
public:
    using DrawnTopCell::DrawnTopCell;
};
