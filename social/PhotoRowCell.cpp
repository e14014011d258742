/*
 * Builds the thumbnail rows of an album and fills them from the photo list. The constructor lays
 * out the slot buttons once and tags them; makeWithCell can then be run on the same cell again and
 * again, finding the buttons by tag and giving each a photo or hiding its pictures. Thumbnails
 * arrive asynchronously over the placeholder, and the placeholder's tag carries the photo's index
 * for the album's tap handler.
 */
#include "social/PhotoRowCell.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/JsonRead.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/UIImageScale.h"
#include "social/PhotoAlbumScreen.h"

using namespace lumora;

namespace {

// Left edges of the slots: 93 points of width plus a gap of 10 give steps of 103. The constructor
// indexes this table by column, so it needs an entry for each of kColumns.
constexpr double kPhotoRowSlotX[] = {10, 113, 216};

} // namespace

PhotoSlotButton::PhotoSlotButton(const CGRect& frame, std::shared_ptr<UIImage> placeholderImage) : UIButton(frame)
{
    placeholder = std::make_shared<UIImageView>(CGRectMake(0, 0, frame.width(), frame.height()));
    placeholder->setImage(std::move(placeholderImage));
    thumbnail = std::make_shared<UIImageView>(CGRectMake(0, 0, frame.width(), frame.height()));
    // The clear background lets the placeholder below show through until a picture is set.
    thumbnail->setBackgroundColor(UIColor::clearColor());
    addSubview(placeholder);
    addSubview(thumbnail);
}

PhotoRowCell::PhotoRowCell(std::shared_ptr<UIImage> placeholder)
    : UITableViewCell(UITableViewCellStyleDefault, PhotoAlbumScreen::kCellIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    for (int i = 0; i < PhotoAlbumScreen::kColumns; ++i) {
        auto button = std::make_shared<PhotoSlotButton>(CGRectMake(kPhotoRowSlotX[i], 6, 93, 72), placeholder);
        // Placeholders inside the same cell are tagged with photo indexes from 0 up, so button
        // tags start at 10000 to keep viewWithTag from finding the wrong view.
        button->setTag(kFirstButtonTag + i);
        contentView().addSubview(button);
    }
}

PhotoSlotButton* PhotoRowCell::slot(int i) const
{
    return dynamic_cast<PhotoSlotButton*>(const_cast<PhotoRowCell*>(this)->contentView().viewWithTag(kFirstButtonTag + i).get());
}

std::shared_ptr<PhotoRowCell> PhotoRowCell::makeWithCell(std::shared_ptr<PhotoRowCell> cell, const PhotoRecords& photoList,
                                                         int indexrow, const std::shared_ptr<PhotoAlbumScreen>& target)
{
    for (int i = 0; i < PhotoAlbumScreen::kColumns; ++i) {
        PhotoSlotButton* button = cell->slot(i);
        if (!button)
            continue;
        auto& holder = button->placeholder;
        auto& thumb = button->thumbnail;
        // Row 2, slot 1 is photo 2 * 3 + 1 = 7. In a list of 7 photos that is past the end, so
        // only slot 0 of that row is filled.
        const int index = indexrow * PhotoAlbumScreen::kColumns + i;
        if (index >= static_cast<int>(photoList.size())) {
            holder->setHidden(true);
            thumb->setHidden(true);
            holder->setTag(-1);
            // A reused cell may still be loading the picture of its former photo.
            UIImageViewWebCache::cancelCurrentImageLoad(*thumb);
            continue;
        }
        // A reused button already has the target of its last filling; without this, targets could
        // add up and one tap be handled more than once.
        button->removeTarget(nullptr, UIControlEventTouchUpInside);
        button->addTarget(target, &PhotoAlbumScreen::actionPhoto, UIControlEventTouchUpInside);
        holder->setHidden(false);
        thumb->setHidden(false);
        holder->setTag(index);
        const nlohmann::json& record = photoList[index];
        const std::string url = record.is_object() ? jsonTextOr(record, "urlThumb") : std::string();
        // Clears the former photo's picture, so it isn't seen under the new index while the new
        // one loads.
        thumb->setImage(nullptr);
        // The load doesn't keep the view alive: if the row is gone when the picture comes, nothing
        // is done. Without a picture the placeholder stays visible.
        std::weak_ptr<UIView> weakThumb = thumb;
        UIImageViewWebCache::setImageWithURL(*thumb, url, nullptr,
                                             [weakThumb](std::shared_ptr<UIImage> image, const std::optional<Error>&,
                                                         ImageCacheType) {
                                                 auto view = std::static_pointer_cast<UIImageView>(weakThumb.lock());
                                                 if (view && image)
                                                     view->setImage(UIImageScale::imageByScalingAndCroppingForSize(
                                                         kThumbPixels, image));
                                             });
    }
    return cell;
}

PhotosCell::PhotosCell() : PhotoRowCell(UIImage::imageNamed("photos_defaultphoto.png")) {}

UserPhotosCell::UserPhotosCell() : PhotoRowCell(BundleImage::named("photos_defaultphoto")) {}
