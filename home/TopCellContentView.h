#pragma once
#include "home/RankingRowDrawing.h"
#include "home/TopInfoBaseCell.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UIView.h"

// The one view that paints a whole ranking row from its cell's values. The cell owns it.
template <class Cell>
class TopCellContentView : public lumora::UIView {
public:
    TopCellContentView(const lumora::CGRect& frame, Cell* cell) : UIView(frame), cell(cell) {}

    Cell* cell;
    bool highlighted = false;
    // The row looks the same highlighted or not: the cell's selection shows the state.
    void setHighlighted(bool on)
    {
        highlighted = on;
        setNeedsDisplay();
    }
};

// A ranking row that draws itself: the values of `Values` painted by one `ContentView` laid
// over the cell's content, one point in from the top and the bottom.
template <class Values, class ContentView>
class DrawnTopCell : public Values {
public:
    DrawnTopCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier)
        : Values(style, std::move(reuseIdentifier))
    {
        const lumora::CGRect content = this->contentView().bounds();
        cellContentView = std::make_shared<ContentView>(
            lumora::CGRectMake(0, 1, content.size.width, content.size.height - 2), this);
        cellContentView->setAutoresizingMask(lumora::UIViewAutoresizingFlexibleWidth |
                                             lumora::UIViewAutoresizingFlexibleHeight);
        setBackgroundColor(RankingRowDrawing::kRowColour);
        this->setSelectionStyle(lumora::UITableViewCellSelectionStyleGray);
        this->contentView().addSubview(cellContentView);
    }

    std::shared_ptr<ContentView> cellContentView;

    // The row's name goes with it as its label: its text is drawn, not held by a label.
    void redrawRect()
    {
        lumora::setAccessibilityLabel(*this, this->nickName.value_or(""));
        cellContentView->setNeedsDisplay();
    }
    void setHighlighted(bool highlighted, bool animated = false) override
    {
        Values::setHighlighted(highlighted, animated);
        cellContentView->setHighlighted(highlighted);
    }
    // The drawing view is opaque: it takes the cell's colour.
    void setBackgroundColor(lumora::UIColor colour)
    {
        lumora::UIView::setBackgroundColor(colour);
        cellContentView->setBackgroundColor(colour);
    }
};
