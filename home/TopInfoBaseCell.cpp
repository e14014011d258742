/*
 * Loads the images shared by the ranking rows when a cell is built, and turns downloaded photos
 * into rounded pictures of a given size.
 */
#include "home/TopInfoBaseCell.h"

#include "shell/ui/CroppedPhoto.h"
#include "shell/ui/ImageContext.h"
#include "platform/ui/UIScreen.h"

using namespace lumora;

TopInfoBaseCell::TopInfoBaseCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
    , separatorLine(UIImage::imageNamed("fansseparator.png"))
    , frameImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/listphotoframe.png"))
    , defaultImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/listdefaultphoto.png"))
    , defaultGiftImage(UIImage::imageNamed("giftdefault.png"))
{
}

std::shared_ptr<UIImage> TopInfoBaseCell::generateRoundRectImageWithSource(const std::shared_ptr<UIImage>& source,
                                                                           CGSize size, int radius)
{
    if (!source)
        return nullptr;
    // The cut and the rounding happen here; the drawing below only paints the result over the full
    // size at the screen's scale.
    auto rounded = CroppedPhoto::roundedThumbnail(source, size, radius);
    const double scale = UIScreen::mainScreen().scale();
    return drawImageInContext(size, scale, scale, [&](cairo_t* cr) {
        // Without a thumbnail nothing is painted; the early null return covers only a missing
        // source.
        if (rounded)
            rounded->draw(cr, CGRectMake(0, 0, size.width, size.height));
    });
}
