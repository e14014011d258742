/*
 * Builds a one-line song row as wide as the screen and draws its selected and highlighted look
 * with a background view of its own.
 */
#include "gifts/SongCell.h"

#include "gifts/SongRowViews.h"
#include "platform/ui/UIScreen.h"

using namespace lumora;

SongCell::SongCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, kHeight));
    contentView().setFrame(bounds());
    // The platform's own selection drawing is off; m_selectedBackground replaces it and is added
    // first so that the name and separator lie above it.
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    m_selectedBackground = std::make_shared<UIView>(bounds());
    m_selectedBackground->setBackgroundColor(UIColor::rgb255(255, 254, 248));
    m_selectedBackground->setHidden(true);
    contentView().addSubview(m_selectedBackground);
    songNameLabel = SongRowViews::label(contentView(), CGRectMake(10, 12, 300, 20), UIColor::rgb255(63, 63, 63), 14);
    SongRowViews::image(contentView(), CGRectMake(0, 43, width, 1), "VARuz_ADA_Vavazu.bundle/fanstopseparator");
}

void SongCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    // Hidden only when neither state holds: lifting the finger from a selected row ends the
    // highlight, yet the background stays.
    m_selectedBackground->setHidden(!selected && !isHighlighted());
}

void SongCell::setHighlighted(bool highlighted, bool animated)
{
    UITableViewCell::setHighlighted(highlighted, animated);
    m_selectedBackground->setHidden(!highlighted && !isSelected());
}
