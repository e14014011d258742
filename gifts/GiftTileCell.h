#pragma once
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <functional>
#include <memory>

// One tile of a gift grid: a button over the whole tile that picks the gift, its icon and its
// name. Its tag is the gift's index plus 1; a tap tells `onPick` the index.
class GiftTileCell : public lumora::UITableViewCell {
public:
    GiftTileCell(const lumora::CGRect& frame, const lumora::CGRect& buttonFrame);

    std::shared_ptr<lumora::UIButton> selectGiftBtn;
    std::shared_ptr<lumora::UIImageView> giftIconImgView;
    std::shared_ptr<lumora::UILabel> giftNameLabel;

    // The picked and unpicked looks of the button.
    void setPicked(bool picked);
    // setParentView: the grid's picking method, called with the tile's index.
    void setParentView(std::function<void(int index)> onPick) { m_onPick = std::move(onPick); }
    void actionGift();

protected:
    // A label of the tiles' style: grey 51 or orange, font 13, clear.
    std::shared_ptr<lumora::UILabel> addLabel(const lumora::CGRect& frame, lumora::UIColor color,
                                              lumora::NSTextAlignment alignment);

private:
    std::function<void(int index)> m_onPick;
};

// The catalogue's tile, 86 x 81 points: the week-star mark, the coin star and the price.
class GiftCell : public GiftTileCell {
public:
    static constexpr double kWidth = 86;
    GiftCell();

    std::shared_ptr<lumora::UIImageView> weekStarMarkImgView;
    std::shared_ptr<lumora::UIImageView> starImgView;
    std::shared_ptr<lumora::UILabel> priceLabel;

    // The price text, with the star and the price centred as a pair in the tile.
    void setPrice(int price);
};

// The storage's tile, 80 x 81 points: how many the user holds.
class MyGiftCell : public GiftTileCell {
public:
    static constexpr double kWidth = 80;
    MyGiftCell();

    std::shared_ptr<lumora::UILabel> numberLabel;
};

// A new tile whose button picks its gift.
template <class Tile>
std::shared_ptr<Tile> makeGiftTile()
{
    auto tile = std::make_shared<Tile>();
    tile->selectGiftBtn->addTarget(std::static_pointer_cast<GiftTileCell>(tile), &GiftTileCell::actionGift,
                                   lumora::UIControlEventTouchUpInside);
    return tile;
}
