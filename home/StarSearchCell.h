#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>

class StarSearchCell;

// Who hears a tapped card: the card's tag.
class StarSearchCellParent {
public:
    virtual ~StarSearchCellParent() = default;
    virtual void tapped(int tag) = 0;
};

// One star card of the search view (143 x 62): photo, level icon, nickname and room id, under
// a button that covers the card.
class StarSearchCell : public lumora::UITableViewCell {
    struct Key {};

public:
    static constexpr lumora::CGFloat kWidth = 143;
    static constexpr lumora::CGFloat kHeight = 62;

    explicit StarSearchCell(Key);
    static std::shared_ptr<StarSearchCell> make();

    std::shared_ptr<lumora::UIImageView> imgView;
    std::shared_ptr<lumora::UIImageView> starLevelImgView;
    std::shared_ptr<lumora::UILabel> starNickLabel;
    std::shared_ptr<lumora::UILabel> roomIdLabel;

    void setParentView(std::weak_ptr<StarSearchCellParent> parent) { m_parentView = std::move(parent); }
    void actionTapped(lumora::UIButton* sender);

private:
    std::weak_ptr<StarSearchCellParent> m_parentView;
};
