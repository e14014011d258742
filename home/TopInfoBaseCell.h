#pragma once
#include "platform/ui/UIImage.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// The base of the ranking rows: the images every row draws, loaded once per cell, and the
// rounding of a downloaded photo.
class TopInfoBaseCell : public lumora::UITableViewCell {
public:
    TopInfoBaseCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);

    std::optional<std::string> nickName;
    std::shared_ptr<lumora::UIImage> separatorLine;
    std::shared_ptr<lumora::UIImage> frameImage;       // the ring around the photo
    std::shared_ptr<lumora::UIImage> defaultImage;     // a photo not there yet
    std::shared_ptr<lumora::UIImage> defaultGiftImage; // a gift picture not there yet

    // The source cut to the proportions of that size and to a rounded rectangle of it; nothing for
    // no source.
    static std::shared_ptr<lumora::UIImage> generateRoundRectImageWithSource(
        const std::shared_ptr<lumora::UIImage>& source, lumora::CGSize size, int radius);
};

// The star row's values.
class StarTopCell : public TopInfoBaseCell {
public:
    using TopInfoBaseCell::TopInfoBaseCell;

    int order = 0; // 0-based row position
    int starLevel = 0;
    std::optional<std::string> roomId;
    std::shared_ptr<lumora::UIImage> starImage; // nil draws the default photo
    std::shared_ptr<lumora::UIImage> arrowImage;

    void setOrder(int order_, int starLevel_, std::optional<std::string> roomId_, std::optional<std::string> nickName_)
    {
        order = order_;
        starLevel = starLevel_;
        roomId = std::move(roomId_);
        nickName = std::move(nickName_);
    }
    void setStarImage(std::shared_ptr<lumora::UIImage> image) { starImage = std::move(image); }
};

// The rich row's values.
class RichTopCell : public TopInfoBaseCell {
public:
    using TopInfoBaseCell::TopInfoBaseCell;

    int order = 0;
    std::shared_ptr<lumora::UIImage> photoImg;
    int richLevel = 0;
    std::shared_ptr<lumora::UIImage> arrowImage;

    void setOrder(int order_, int richLevel_, std::optional<std::string> nickName_)
    {
        richLevel = richLevel_;
        order = order_;
        nickName = std::move(nickName_);
    }
    void setPhotoImg(std::shared_ptr<lumora::UIImage> image) { photoImg = std::move(image); }
};

// The gift row's values.
class GiftTopCell : public TopInfoBaseCell {
public:
    using TopInfoBaseCell::TopInfoBaseCell;

    std::shared_ptr<lumora::UIImage> photoImg; // the gift's picture
    std::optional<std::string> giftName;
    std::optional<std::string> giftNum; // "%d个"
    int starLevel = 0;

    void setStarLevel(int starLevel_, std::optional<std::string> giftNum_, std::optional<std::string> giftName_,
                      std::optional<std::string> nickName_)
    {
        starLevel = starLevel_;
        giftNum = std::move(giftNum_);
        giftName = std::move(giftName_);
        nickName = std::move(nickName_);
    }
    void setPhotoImg(std::shared_ptr<lumora::UIImage> image) { photoImg = std::move(image); }
};
