/*
 * Builds the fixed views of a song row once and afterwards changes only what they show. The
 * constructor sizes the cell to the screen's width, has SongRowViews place each view in the
 * content view, and keeps the four whose content depends on the song. show then overwrites those
 * four together, so a cell used for another song carries nothing over from the one before.
 */
#include "gifts/VodedSongCell.h"

#include "gifts/SongRowViews.h"
#include "platform/ui/UIScreen.h"

using namespace lumora;

VodedSongCell::VodedSongCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, kHeight));
    // Comes after setFrame, because bounds() takes its size from the frame just set.
    contentView().setFrame(bounds());
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    UIView& content = contentView();
    const UIColor grey = UIColor::rgb255(106, 106, 106);
    songNameLabel = SongRowViews::label(content, CGRectMake(15, 8, 245, 16), UIColor::rgb255(37, 37, 37), 14);
    voderNameLabel = SongRowViews::label(content, CGRectMake(15, 30, 245, 16), grey, 13);
    statusImgView = SongRowViews::image(content, CGRectMake(265, 8, 45, 16), "");
    SongRowViews::image(content, CGRectMake(265, 34, 8, 8), "VARuz_ADA_Vavazu.bundle/songtimemark");
    vodTimeLabel = SongRowViews::label(content, CGRectMake(275, 30, 45, 16), grey, 13);
    // At y 51 and one point high, the line fills the last point of the 52-point row.
    SongRowViews::image(content, CGRectMake(0, 51, width, 1), "VARuz_ADA_Vavazu.bundle/fanstopseparator");
}

std::string VodedSongCell::statusImageName(int acceptStatus)
{
    switch (acceptStatus) {
    case 0:
        return "VARuz_ADA_Vavazu.bundle/waitvodsong";
    case 1:
        return "VARuz_ADA_Vavazu.bundle/agreevodsong";
    default:
        return "VARuz_ADA_Vavazu.bundle/refusevodsong";
    }
}

void VodedSongCell::show(const SongInfo& song)
{
    songNameLabel->setText(song.displayName());
    voderNameLabel->setText(song.requestNickName);
    statusImgView->setImage(UIImage::imageNamed(statusImageName(song.acceptStatus)));
    vodTimeLabel->setText(song.requestTime());
}
