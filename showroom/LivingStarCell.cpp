/*
 * Builds the views of a list row once, at fixed places, and refills them from a programme record.
 * The constructor sets what stays the same, such as fonts, frames and the bottom line;
 * showProgramme sets the texts, the cover and the flag; setHighlighted switches the arrow and the
 * background. A cover on the image host may arrive later, so a placeholder is handed over with its
 * address.
 */
#include "showroom/LivingStarCell.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/ClientConfig.h"
#include "service/JsonRead.h"
#include "shell/ui/UIImageScale.h"
#include "showroom/ProgrammeRecord.h"

using namespace lumora;

namespace {

constexpr UIColor kRowGrey = UIColor::colorWithWhite(0.949, 1);
constexpr UIColor kLineGrey = UIColor::colorWithWhite(0.894, 1);
// 4:3 at twice the cover view's 92 width; twice its 70 height would be 140, so the view is
// slightly taller in shape than the crop.
constexpr CGSize kCoverCrop{184, 138};

std::shared_ptr<UILabel> label(const CGRect& frame, CGFloat size, double grey)
{
    auto made = std::make_shared<UILabel>(frame);
    made->setFont(UIFont::systemFontOfSize(size));
    made->setTextColor(UIColor::colorWithWhite(grey, 1));
    made->setBackgroundColor(UIColor::clearColor());
    return made;
}

} // namespace

LivingStarCell::LivingStarCell() : UITableViewCell(UITableViewCellStyleDefault, kReuseIdentifier)
{
    setBackgroundColor(kRowGrey);
    contentView().setBackgroundColor(kRowGrey);
    starheadimg = std::make_shared<UIImageView>(CGRectMake(0, 0, 92, 70));
    flagview = std::make_shared<UIImageView>(CGRectMake(66, 0, 26, 14));
    // The flag sits inside the cover: x 66 plus width 26 ends at 92, the cover's right edge.
    starheadimg->addSubview(flagview);
    startitle = label(CGRectMake(103, 15, 198, 20), 15, 0.2);
    guestname = label(CGRectMake(103, 40, 198, 13), 13, 0.4);
    rightimg = std::make_shared<UIImageView>(CGRectMake(303, 27, 10, 17));
    rightimg->setImage(UIImage::imageNamed("livingstar_a1_btn_nor.png"));
    // y 69 is the last point of the 70-high row.
    bottomline = std::make_shared<UIImageView>(CGRectMake(0, 69, UIScreen::mainScreen().bounds().size.width, 1));
    bottomline->setBackgroundColor(kLineGrey);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{starheadimg, startitle, guestname, rightimg, bottomline})
        contentView().addSubview(view);
}

void LivingStarCell::showProgramme(const nlohmann::json& programme, int row)
{
    auto placeholder = UIImage::imageNamed(row % 2 ? "livingstar_default2.jpg" : "livingstar_default1.jpg");
    startitle->setText(jsonTextOr(programme, "title"));
    guestname->setText("采访嘉宾：" + jsonTextOr(programme, "guest"));
    const std::string cover = ProgrammeRecord::coverPath(programme);
    if (cover.empty()) {
        starheadimg->setImage(placeholder);
    } else {
        // Held weakly so that a slow download does not keep the image view alive; when no image
        // came, the callback changes nothing.
        std::weak_ptr<UIImageView> weak = starheadimg;
        UIImageViewWebCache::setImageWithURL(*starheadimg, ClientConfig::imageHost() + cover, placeholder,
                                             [weak](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
                                                 auto view = weak.lock();
                                                 if (view && image)
                                                     view->setImage(UIImageScale::imageByScalingAndCroppingForSize(kCoverCrop, image));
                                             });
    }
    // A status other than 0 and 2 clears the flag, which a reused cell may still carry from its
    // former programme.
    const int status = jsonInt(programme, "status");
    flagview->setImage(status == 0   ? UIImage::imageNamed("livingstar_flagpre.png")
                       : status == 2 ? UIImage::imageNamed("livingstar_flagstop.png")
                                     : nullptr);
}

void LivingStarCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    rightimg->setImage(UIImage::imageNamed(highlighted ? "livingstar_a1_btn_ovr.png" : "livingstar_a1_btn_nor.png"));
    // A selected row keeps the darker grey when the highlight ends.
    contentView().setBackgroundColor(highlighted || isSelected() ? kLineGrey : kRowGrey);
}
