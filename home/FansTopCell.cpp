/*
 * Lays out a fan's row once, at fixed positions, and fills it with default pictures. Two local
 * helpers create a view, add it to its parent and return it; the constructor keeps those whose
 * content differs between fans and drops the pointers to the ring and the separator, which the
 * content view holds. Text and final pictures are set from outside through the public members.
 */
#include "home/FansTopCell.h"

#include "home/RankingRowDrawing.h"

using namespace lumora;

namespace {

// The parent gets the view at once, so the order of the calls is the stacking order: later views
// lie over earlier ones.
std::shared_ptr<UIImageView> imageView(UIView& parent, const CGRect& frame, const std::string& named)
{
    auto view = std::make_shared<UIImageView>(frame);
    view->setImage(UIImage::imageNamed(named));
    parent.addSubview(view);
    return view;
}

std::shared_ptr<UILabel> label(UIView& parent, const CGRect& frame, UIColor colour, CGFloat fontSize)
{
    auto view = std::make_shared<UILabel>(frame);
    view->setTextColor(colour);
    view->setFont(UIFont::systemFontOfSize(fontSize));
    view->setTextAlignment(NSTextAlignmentLeft);
    view->setBackgroundColor(UIColor::clearColor());
    parent.addSubview(view);
    return view;
}

} // namespace

FansTopCell::FansTopCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setFrame(CGRectMake(0, 0, 270, 51));
    contentView().setFrame(bounds());
    setBackgroundColor(RankingRowDrawing::kRowColour);
    UIView& content = contentView();
    orderImgView = imageView(content, CGRectMake(0, 0, 25, 50), "VARuz_ADA_Vavazu.bundle/fanstopordericon4");
    // Added after the badge, so the number is drawn on top of it.
    orderLabel = label(content, CGRectMake(5, 18, 20, 18), UIColor::rgb255(84, 84, 84), 13);
    imageView(content, CGRectMake(30, 7, 40, 40), "VARuz_ADA_Vavazu.bundle/listphotoframe");
    // The 38-point photo sits one point inside the 40-point ring on each side: 30 to 31 at the
    // left, 69 to 70 at the right.
    photoImgView = imageView(content, CGRectMake(31, 8, 38, 38), "VARuz_ADA_Vavazu.bundle/listdefaultphoto");
    starNickLabel = label(content, CGRectMake(80, 5, 130, 18), UIColor::rgb255(83, 68, 55), 13);
    staricon = imageView(content, CGRectMake(213, 20, 12, 12), "VARuz_ADA_Vavazu.bundle/fans_rank_star.png");
    startotal = label(content, CGRectMake(227, 20, 53, 12), UIColor::rgb255(204, 111, 0), 11);
    richLevelImgView = imageView(content, CGRectMake(80, 30, 26, 11), "VARuz_ADA_Vavazu.bundle/lumorarich/lumora_rich_15");
    // Fills the last of the row's 51 points, y 50 to 51.
    imageView(content, CGRectMake(0, 50, 270, 1), "VARuz_ADA_Vavazu.bundle/fanstopseparator");
}
