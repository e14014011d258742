#pragma once
#include "platform/ui/UITableViewCell.h"

// A row that shows itself chosen (selected, or under a finger) in a look of its own, told each
// time that changes.
class ChosenLookCell : public lumora::UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;

    void setSelected(bool selected, bool animated = false) override
    {
        UITableViewCell::setSelected(selected, animated);
        showChosen(isSelected() || isHighlighted());
    }
    void setHighlighted(bool highlighted, bool animated = false) override
    {
        UITableViewCell::setHighlighted(highlighted, animated);
        showChosen(isSelected() || isHighlighted());
    }

protected:
    virtual void showChosen(bool chosen) = 0;
};
