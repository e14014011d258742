#pragma once
#include "gifts/SongInfo.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

// A row of the songs requested in this show, 52 points high: the song, who asked for it, the
// star's answer as an icon and the hour and minute of the request.
class VodedSongCell : public lumora::UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "VodedCellTableIdentifier";
    static constexpr lumora::CGFloat kHeight = 52;

    VodedSongCell(lumora::UITableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<lumora::UILabel> songNameLabel;
    std::shared_ptr<lumora::UILabel> voderNameLabel;
    std::shared_ptr<lumora::UIImageView> statusImgView;
    std::shared_ptr<lumora::UILabel> vodTimeLabel;

    void show(const SongInfo& song);
    // The icon of an answer: waiting (0), accepted (1) or refused (any other value).
    static std::string statusImageName(int acceptStatus);
};
