/*
 * Lays out one row of a message board and fills it for each entry shown. The constructor makes the
 * views once with provisional positions, and makeCellHeadUrl then moves the lower ones to fit the
 * measured body. As rows are reused, everything that depends on the entry must be set again on
 * each fill, while the button's action is tied to the list only once.
 */
#include "social/LeaveMessageCell.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "shell/ui/BundleImage.h"
#include "social/BoardEntry.h"
#include "social/MessageBoardScreen.h"

using namespace lumora;

LeaveMessageCell::Pictures LeaveMessageCell::bundleTopLevel()
{
    // Adds the extension itself, so the names passed in must come without one.
    return [](const std::string& name) { return UIImage::imageNamed(name + ".png"); };
}

LeaveMessageCell::LeaveMessageCell(const std::string& reuseIdentifier, const Pictures& pictures,
                                   const std::string& bottomLine)
    : UITableViewCell(UITableViewCellStyleDefault, reuseIdentifier)
{
    const CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
    setSelectionStyle(UITableViewCellSelectionStyleNone);
    UIView& content = contentView();

    headimgbg = std::make_shared<UIImageView>(CGRectMake(11, 4, 40, 40));
    headimgbg->setImage(pictures("fansframe"));
    content.addSubview(headimgbg);
    headimg = std::make_shared<UIImageView>(CGRectMake(12, 5, 38, 38));
    // Half of the 38-point side, which makes the avatar a circle; the clipping is needed for the
    // picture to follow it.
    headimg->layer().setCornerRadius(19);
    headimg->setClipsToBounds(true);
    content.addSubview(headimg);

    username = std::make_shared<UILabel>(CGRectMake(60, 7, 220, 13));
    username->setFont(UIFont::systemFontOfSize(13));
    username->setTextColor(UIColor::rgb255(170, 207, 83));
    username->setBackgroundColor(UIColor::clearColor());
    content.addSubview(username);

    body = std::make_shared<RichTextLabel>(CGRectMake(55, 22, BoardEntry::kBodyWidth, 500));
    content.addSubview(body);

    timeimg = std::make_shared<UIImageView>(CGRectMake(65, 45, 8, 8));
    timeimg->setImage(pictures("message_timeicon"));
    content.addSubview(timeimg);
    time = std::make_shared<UILabel>(CGRectMake(76, 45, 220, 10));
    time->setFont(UIFont::systemFontOfSize(10));
    time->setTextColor(UIColor::rgb255(162, 160, 160));
    time->setBackgroundColor(UIColor::clearColor());
    content.addSubview(time);

    actionbtn = std::make_shared<TargetButton>(CGRectMake(255, 10, 50, 30));
    actionbtn->setImage(pictures("message_replybtnn"), UIControlStateNormal);
    actionbtn->setImage(pictures("message_replybtnp"), UIControlStateHighlighted);
    content.addSubview(actionbtn);

    bottomline = std::make_shared<UIImageView>(CGRectMake(65, 45, screenWidth, 1));
    bottomline->setImage(pictures(bottomLine));
    bottomline->setBackgroundColor(UIColor::rgb255(230, 226, 218));
    content.addSubview(bottomline);
}

// The cell must not be null: it is filled in place and the same pointer is returned. The name and
// time texts are not set here.
std::shared_ptr<LeaveMessageCell> LeaveMessageCell::makeCellHeadUrl(const std::optional<std::string>& headUrl,
                                                                    const std::string& message,
                                                                    const std::string& messageID,
                                                                    const std::shared_ptr<MessageBoardScreen>& target,
                                                                    const std::shared_ptr<LeaveMessageCell>& cell)
{
    if (headUrl) {
        // Held weakly, so a load still under way does not keep a discarded row's view alive.
        std::weak_ptr<UIImageView> avatar = cell->headimg;
        UIImageViewWebCache::setImageWithURL(*cell->headimg, *headUrl, nullptr,
                                             [avatar](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
                                                 // Set even when the load failed: a reused row loses the avatar it showed.
                                                 if (auto view = avatar.lock())
                                                     view->setImage(image);
                                             });
    }
    const CGFloat screenWidth = UIScreen::mainScreen().bounds().size.width;
    cell->body->setText(BoardEntry::markup(message));
    // Must follow setText, as the height is that of the new text. The width of 200 is the same one
    // rowHeight measures with.
    const CGFloat h = cell->body->optimumSize().height;
    cell->body->setFrame(CGRectMake(55, 22, BoardEntry::kBodyWidth, h));
    // With a body 30 high, the icon and time sit at 56 and the line at 71, ending at 72. This fits
    // the 73 that rowHeight gives for that body, so a change to these offsets must go with
    // kRowChrome.
    cell->timeimg->setFrame(CGRectMake(61, h + 26, 8, 8));
    cell->time->setFrame(CGRectMake(72, h + 26, 220, 10));
    cell->bottomline->setFrame(CGRectMake(0, cell->time->frame().origin.y + 15, screenWidth, 1));
    // Set on every fill, since the reused button would otherwise still carry the previous entry's
    // id.
    cell->actionbtn->targetID = messageID;
    // A reused row keeps its button: the action is added once, for the list that made the row.
    if (target && cell->m_target.lock() != target) {
        cell->actionbtn->addTarget(target, &MessageBoardScreen::huifuAct, UIControlEventTouchUpInside);
        // Remembered so that the next fill for the same list skips addTarget; a null target adds
        // no action at all.
        cell->m_target = target;
    }
    return cell;
}

// Differs from its base only in where the pictures come from and which bottom line it shows.
LeaveMsgCell::LeaveMsgCell(const std::string& reuseIdentifier)
    : LeaveMessageCell(reuseIdentifier, BundleImage::pngFile, "otherinfo_line")
{
}
