#pragma once
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <string>

// One place a star holds in a gift's week ranking.
struct WeekGiftPlace {
    std::string image; // the gift's picture (reply key `giftImg`)
    int sortIndex = 0; // the star's place (reply key `rank`)
};

// One tile of the week gift rank, 140 x 60: the gift's picture and "第%d名".
class GiftRankView : public lumora::UIView {
public:
    explicit GiftRankView(const lumora::CGRect& frame);

    std::shared_ptr<lumora::UIImageView> giftImageView;
    std::shared_ptr<lumora::UILabel> rankLabel;

    void setUpWithGiftInfo(const WeekGiftPlace& place);
};
