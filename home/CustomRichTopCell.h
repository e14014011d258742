#pragma once
#include "home/TopCellContentView.h"
#include "platform/ui/TextLayout.h"

// Paints a rich user's row: place, photo in its ring, arrow, nickname, rich icon, separator.
class CustomRichTopCellContentView : public TopCellContentView<RichTopCell> {
public:
    using TopCellContentView::TopCellContentView;
    void drawRect(const lumora::CGRect& rect) override;

private:
    lumora::TextLayout m_place, m_nickName;
};

class CustomRichTopCell : public DrawnTopCell<RichTopCell, CustomRichTopCellContentView> {
public:
    CustomRichTopCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);
};
