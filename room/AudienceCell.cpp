/*
 * Holds what an audience row draws and picks its level icon, leaving the photo, the arrow's
 * direction and the redraw to the list. The list fills the cell through setAudienceCellWithOrder,
 * then sets photoImg and arrowImg, and asks for a redraw last.
 */
#include "room/AudienceCell.h"

#include "platform/foundation/TextNumbers.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/CroppedPhoto.h"

#include <algorithm>

using namespace lumora;

AudienceCell::AudienceCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
    , arrowImg(BundleImage::named("downarrow"))
    , frameImage(BundleImage::named("audiencephotoframe"))
    , defaultImage(BundleImage::named("listdefaultphoto.png"))
    , separatorLine(BundleImage::named("fanstopseparator"))
{
}

void AudienceCell::setAudienceCellWithOrder(int row, const std::shared_ptr<const AudienceInfo>& item)
{
    // photoImg and arrowImg are not touched here, so a reused cell keeps the former row's pictures
    // until the caller replaces them.
    order = row;
    starLevel = item->starlevel;
    richLevel = item->richlevel;
    nickName = item->nickname;
    userId = item->userid;
    admin = item->admin;
    shownAudience = item;
}

std::string AudienceCell::levelIconName() const
{
    // Clamping keeps the name within the numbered icons: star level 40 on row 0 gives
    // lumora_star_35.png, and a level of -2 gives number 0.
    if (order == 0)
        return "lumorastar/lumora_star_" + std::to_string(std::clamp(starLevel, 0, kHighestStarIcon)) + ".png";
    return "lumorarich/lumora_rich_" + std::to_string(std::clamp(richLevel, 0, kHighestRichIcon)) + ".png";
}

bool AudienceCell::isOwnRow(const std::string& userId)
{
    const long long id = integerValue(userId);
    const UserInfo& user = UserInfo::sharedInstance();
    if (user.isLogin && integerValue(user.userId) == id)
        return true;
    // The visitor id is also tried for a logged-in user whose own id didn't match; without one the
    // row is somebody else's.
    const auto& visitor = LiveInfo::sharedInstance().vistorId;
    return visitor && integerValue(*visitor) == id;
}

std::shared_ptr<UIImage> AudienceCell::generateRoundRectImageWithSource(const std::shared_ptr<UIImage>& source,
                                                                        CGSize size, int radius)
{
    return CroppedPhoto::roundedThumbnail(source, size, radius);
}
