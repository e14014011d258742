/*
 * Builds a tile with a background, a gift picture and a centred place text, whose last two
 * setUpWithGiftInfo fills and may fill again for another place.
 */
#include "home/GiftRankView.h"

#include "platform/ui/webimage/UIImageViewWebCache.h"

using namespace lumora;

GiftRankView::GiftRankView(const CGRect& frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    // Added first, so picture and text lie over it; it takes the tile's full bounds.
    auto background = std::make_shared<UIImageView>(bounds());
    background->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/giftrank_bg.png"));
    addSubview(background);
    giftImageView = std::make_shared<UIImageView>(CGRectMake(16, 10, 40, 40));
    addSubview(giftImageView);
    rankLabel = std::make_shared<UILabel>(CGRectMake(60, 20, 70, 20));
    rankLabel->setTextAlignment(NSTextAlignmentCenter);
    rankLabel->setTextColor(UIColor::rgb255(78, 44, 26));
    rankLabel->setFont(UIFont::systemFontOfSize(18));
    addSubview(rankLabel);
}

void GiftRankView::setUpWithGiftInfo(const WeekGiftPlace& place)
{
    UIImageViewWebCache::setImageWithURL(*giftImageView, place.image);
    // The place is shown as given, with no offset added: a sortIndex of 3 reads "第3名".
    rankLabel->setText("第" + std::to_string(place.sortIndex) + "名");
}
