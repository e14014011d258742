#pragma once
#include "home/TopCellContentView.h"
#include "platform/ui/TextLayout.h"

// Paints a star row: place, photo in its ring, level icon, nickname, room number, separator, arrow.
class CustomStarTopCellContentView : public TopCellContentView<StarTopCell> {
public:
    using TopCellContentView::TopCellContentView;
    void drawRect(const lumora::CGRect& rect) override;

private:
    lumora::TextLayout m_place, m_nickName, m_room;
};

class CustomStarTopCell : public DrawnTopCell<StarTopCell, CustomStarTopCellContentView> {
public:
    CustomStarTopCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);
};
