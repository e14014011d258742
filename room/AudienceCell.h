#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UITableViewCell.h"
#include "room/AudienceInfo.h"

#include <cstdint>
#include <memory>
#include <string>

// An audience row's look: the viewer's photo, name, level and admin mark, and the arrow that
// tells the row unfolds.
class AudienceCell : public lumora::UITableViewCell {
public:
    static constexpr lumora::CGFloat kHeight = 53;
    static constexpr int kHighestStarIcon = 35;
    static constexpr int kHighestRichIcon = 32;

    AudienceCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<lumora::UIImage> photoImg;
    int32_t starLevel = 0;
    int32_t richLevel = 0;
    int order = 0; // the row
    int32_t admin = 0;
    std::shared_ptr<lumora::UIImage> arrowImg;
    std::string nickName;
    std::string userId;
    std::shared_ptr<lumora::UIImage> frameImage;
    std::shared_ptr<lumora::UIImage> defaultImage;
    std::shared_ptr<lumora::UIImage> separatorLine;
    // The viewer shown, so that a photo that arrives late lands only on its own row.
    std::shared_ptr<const AudienceInfo> shownAudience;

    void setAudienceCellWithOrder(int row, const std::shared_ptr<const AudienceInfo>& item);
    // The level icon the row shows: the star's on the first row, the viewer's riches on others.
    std::string levelIconName() const;
    // The row of the logged-in user, or of the visitor identity the room gave: it unfolds
    // nothing and shows no arrow.
    static bool isOwnRow(const std::string& userId);

    // The photo cut to the proportions of that size and to a rounded rectangle of it; nothing for
    // no photo.
    static std::shared_ptr<lumora::UIImage> generateRoundRectImageWithSource(const std::shared_ptr<lumora::UIImage>& source,
                                                                             lumora::CGSize size, int radius);
};
