#pragma once
#include "gifts/GiftTrendsInfo.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>

// One row of the gift trends: the gift's picture, its sender and the time, on a background
// that alternates from row to row.
class GiftTrendsCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "GiftTrendsCell";
    static constexpr lumora::UIColor kEvenRow = lumora::UIColor::rgb255(255, 249, 241);
    static constexpr lumora::UIColor kOddRow = lumora::UIColor::rgb255(242, 238, 233);

    // The table's width.
    explicit GiftTrendsCell(double width);
    static double CellHeight() { return 44; }

    std::shared_ptr<lumora::UIImageView> giftImage;
    std::shared_ptr<lumora::UILabel> sendNameLb;
    std::shared_ptr<lumora::UILabel> timeLabel;

    // Row 0 has the lighter background, row 1 the darker, and so on.
    void setUpWithGiftTrendsInfo(const GiftTrendsInfo& info, int rowNum);
};
