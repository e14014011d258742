/*
 * Draws one gift tile and keeps its selected look. A tap flips the look first and then reports the
 * tile's index to the delegate, which may correct the look through setSelected. The flag
 * m_selected and the button's selected state must stay equal, because setSelected flips the button
 * instead of assigning to it.
 */
#include "gifts/QivGiftItemView.h"

#include "gifts/GiftLook.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"

#include <string>

using namespace lumora;
using gift_look::bundleImage;

namespace {

constexpr UIColor kEdgeLine = UIColor::rgb255(239, 239, 239);

} // namespace

std::shared_ptr<QivGiftItemView> QivGiftItemView::initWithFrame(const CGRect& frame)
{
    auto tile = std::make_shared<QivGiftItemView>(frame);
    // Building waits until the shared_ptr exists, because build calls shared_from_this.
    tile->build();
    return tile;
}

void QivGiftItemView::build()
{
    const double w = frame().size.width, h = frame().size.height;
    _giftBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    _giftBtn->setFrame(CGRectMake(0, 0, w, h));
    _giftBtn->setImage(bundleImage("giftunselbtnn"), UIControlStateNormal);
    _giftBtn->setImage(bundleImage("giftselbtnp"), UIControlStateSelected);
    _giftBtn->addTarget(std::static_pointer_cast<QivGiftItemView>(shared_from_this()), &QivGiftItemView::actionGift,
                        UIControlEventTouchUpInside);
    // Added first, so the picture and the labels are drawn over the button's image.
    addSubview(_giftBtn);

    // The rest of the layout hangs on this frame. For a tile 80 wide the picture spans x 27 to 52
    // and y 10 to 35, the name starts at y 40, the coin mark at (22, 65) and the price at (33,
    // 62).
    const CGRect picture = CGRectMake(w / 2 - 13, 10, 25, 25);
    _giftImageView = std::make_shared<UIImageView>(picture);
    addSubview(_giftImageView);
    const double nameTop = picture.maxY() + 5;
    _giftName = gift_look::addTileLabel(*this, CGRectMake(3, nameTop, w - 3, 15), gift_look::kTileGrey, NSTextAlignmentCenter);
    const CGRect icon = CGRectMake(picture.origin.x - 5, nameTop + 15 + 10, 9, 9);
    _giftIcon = std::make_shared<UIImageView>(icon);
    _giftIcon->setImage(bundleImage("giftstar"));
    addSubview(_giftIcon);
    const double priceLeft = icon.maxX() + 2;
    _giftPrice = gift_look::addTileLabel(*this, CGRectMake(priceLeft, icon.origin.y - 3, w - priceLeft, 15),
                                         gift_look::kOrange, NSTextAlignmentLeft);

    // Lines only on the right and bottom edges, so that neighbouring tiles don't draw a double
    // line between them.
    for (const CGRect& edge : {CGRectMake(w - 1, 0, 1, h), CGRectMake(0, h - 1, w, 1)}) {
        auto line = std::make_shared<UIView>(edge);
        line->setBackgroundColor(kEdgeLine);
        addSubview(line);
    }
}

void QivGiftItemView::setUpWithGiftItem(const MyGiftInfo& gift)
{
    UIImageViewWebCache::setImageWithURL(*_giftImageView, gift.image);
    _giftName->setText(gift.giftName);
    _giftPrice->setText(std::to_string(gift.price));
}

void QivGiftItemView::setSelected(bool selected)
{
    // Without this check a call with the present value would flip the button to the opposite look.
    if (selected == m_selected)
        return;
    m_selected = selected;
    _giftBtn->setSelected(!_giftBtn->isSelected());
}

void QivGiftItemView::actionGift()
{
    _giftBtn->setSelected(!_giftBtn->isSelected());
    m_selected = _giftBtn->isSelected();
    if (auto d = m_delegate.lock())
        d->QivGiftItemViewDidSelectedAtIndex(this, m_index);
}
