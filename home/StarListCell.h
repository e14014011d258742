#pragma once
#include "platform/ui/QuiltViewCell.h"
#include "platform/ui/UIImage.h"
#include "service/StarInfo.h"

#include <memory>
#include <string>

// One star of the home grid, drawn in one pass: the photo (or the rounded default picture),
// the frame, the live mark, the level icon with the nickname, and the number of viewers.
class StarListCell : public lumora::QuiltViewCell {
public:
    static constexpr int kMostLevel = 35;
    static constexpr int kWideIconLevel = 30; // above it the icon is the wide one

    explicit StarListCell(const std::string& reuseIdentifier);

    std::shared_ptr<lumora::UIImage> frameImage;
    std::shared_ptr<lumora::UIImage> liveMarkImage;
    std::shared_ptr<lumora::UIImage> defaultStarImage;
    std::shared_ptr<lumora::UIImage> userLogoImage;
    std::string starNickName;
    int starLevel = 0;
    int fansNumber = 0;
    int liveStatus = 0;

    // Shows the star and remembers which record it shows.
    void showStar(const std::shared_ptr<StarInfo>& star);
    bool isShowing(const StarInfo* star) const { return m_shown == star; }

    // The level icon's path for a level (levels above 35 show 35).
    static std::string levelIconPath(int level);

    void drawRect(const lumora::CGRect& rect) override;

private:
    const StarInfo* m_shown = nullptr; // for comparison only
};
