#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

// A row of the settings list: icon, title, and an arrow or a value on the right.
class MoreCell : public lumora::UITableViewCell {
public:
    explicit MoreCell(std::string reuseIdentifier);

    std::shared_ptr<lumora::UIImageView> headerMarkImgView;
    std::shared_ptr<lumora::UILabel> headerTitleLabel;
    std::shared_ptr<lumora::UIImageView> checkMarkImgView;
    std::shared_ptr<lumora::UILabel> checkMarkLabel;

    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;
    // The background of a highlighted or selected row, else the plain one.
    void setCellSelectedBackground(bool marked);
};
