#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

// One fan of the room's fans ranking, 270 x 51: place badge and number, photo in its ring,
// nickname, rich-level icon, a star mark and the contributed total.
class FansTopCell : public lumora::UITableViewCell {
public:
    FansTopCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<lumora::UIImageView> orderImgView;
    std::shared_ptr<lumora::UILabel> orderLabel;
    std::shared_ptr<lumora::UIImageView> photoImgView;
    std::shared_ptr<lumora::UILabel> starNickLabel;
    std::shared_ptr<lumora::UIImageView> staricon;
    std::shared_ptr<lumora::UILabel> startotal;
    std::shared_ptr<lumora::UIImageView> richLevelImgView;
};
