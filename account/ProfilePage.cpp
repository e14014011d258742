/*
 * Lays out another user's profile, fills it from the service and handles the follow and live room
 * taps. buildOtherUserViews has to run first, because the other methods use the views it creates.
 * setOtherUserInfo then fetches the profile and hands it to showProfile, which sets the texts, the
 * follow state, the room state and finally the photos. The two tap handlers act on the state
 * stored by then, m_isFollow and isLiving. Each reply handler holds a shared pointer to the page,
 * so the page outlives its requests.
 */
#include "account/ProfilePage.h"

#include "account/LevelIconPage.h"
#include "shell/ui/ServiceMessage.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "service/ServiceReply.h"
#include "service/StarInfo.h"
#include "service/UserInfo.h"
#include "shell/ui/BundleImage.h"
#include "shell/ui/TitleBar.h"
#include "shell/ui/UIImageScale.h"

#include <nlohmann/json.hpp>

using namespace lumora;

namespace {

constexpr const char* kTimeoutText = "网络连接超时！";
const UIColor kCountColor = UIColor::rgb255(83, 68, 55);
// What shows where the artwork has none of its own.
const UIColor kHeaderColor = UIColor::rgb255(126, 110, 160);
const UIColor kSlotColor = UIColor::rgb255(220, 212, 200);
const UIColor kRowColor = UIColor::rgb255(244, 238, 230);

std::shared_ptr<UILabel> label(UIView& parent, CGRect frame, UIColor color, double fontSize)
{
    auto l = std::make_shared<UILabel>(frame);
    l->setTextColor(color);
    l->setFont(UIFont::systemFontOfSize(fontSize));
    l->setBackgroundColor(UIColor::clearColor());
    parent.addSubview(l);
    return l;
}

// The second picture shows while the button is pressed. No target is set here, so a button does
// nothing until one is attached.
std::shared_ptr<UIButton> imageButton(UIView& parent, CGRect frame, const std::string& normal, const std::string& pressed)
{
    auto b = std::make_shared<UIButton>(frame);
    b->setImage(UIImage::imageNamed(normal), UIControlStateNormal);
    b->setImage(UIImage::imageNamed(pressed), UIControlStateHighlighted);
    parent.addSubview(b);
    return b;
}

} // namespace

// Frames are fixed in points from the top of secondView, and subviews added later lie over earlier
// ones. The folder is joined to the file names as it stands, so it must bring its own separator.
void ProfilePage::buildOtherUserViews(const std::string& imageFolder, bool levelBadges)
{
    // This must be stored before showFollowButton is called below, since that method builds its
    // picture names from it.
    m_imageFolder = imageFolder;
    const std::string& f = imageFolder;
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    const CGFloat height = view()->bounds().size.height;
    // The content starts under the title bar and takes the rest of the view, so the view must have
    // its size by now.
    secondView = std::make_shared<UIView>(CGRectMake(0, TitleBar::kHeight, width, height - TitleBar::kHeight));
    secondView->setBackgroundColor(UIColor::rgb255(233, 227, 218));
    view()->addSubview(secondView);
    UIView& content = *secondView;

    headimagebg = std::make_shared<UIImageView>(CGRectMake(0, 0, width, 133));
    headimagebg->setImage(UIImage::imageNamed(f + "otherinfo_headbg.png"));
    headimagebg->setBackgroundColor(kHeaderColor);
    content.addSubview(headimagebg);
    headimage = std::make_shared<UIImageView>(CGRectMake(38, 24, 81, 81));
    headimage->setBackgroundColor(kSlotColor);
    headimage->setImage(BundleImage::named(kNoPhotoImage));
    content.addSubview(headimage);
    userName = label(content, CGRectMake(127, 42, 119, 15), UIColor::whiteColor(), 15);
    IDTitle = label(content, CGRectMake(127, 59, 26, 12), UIColor::whiteColor(), 13);
    IDTitle->setText("ID:");
    userID = label(content, CGRectMake(153, 61, 93, 12), UIColor::whiteColor(), 13);
    editOrfollow = std::make_shared<UIButton>(CGRectMake(231, 61, 74, 30));
    content.addSubview(editOrfollow);
    showFollowButton(false);
    // showFollowButton sets a frame of its own at y 50, so the starting frame is put back here.
    // The button stays at 61 until showFollowButton is next called.
    editOrfollow->setFrame(CGRectMake(231, 61, 74, 30));
    // showProfile dereferences both badge views, so a page that passes false has to supply them
    // itself before a profile is shown.
    if (levelBadges) {
        currentrichesimgweb = addLevelBadge(content, CGRectMake(147, 75, 30, 12));
        currentstarimgweb = addLevelBadge(content, CGRectMake(128, 75, 15, 12));
    }

    photoGroup = std::make_shared<UIView>(CGRectMake(0, 134, width, 88));
    content.addSubview(photoGroup);
    // The button fills the whole strip and goes in before the slots, so that the photos are drawn
    // over it.
    showphotobtn = imageButton(*photoGroup, CGRectMake(0, 0, width, 88), f + "otherinfo_photobtnn.png",
                               f + "otherinfo_photobtnp.png");
    for (int i = 0; i < kPhotoCount; ++i) {
        // Each slot is 94 wide on a step of 101, which leaves 7 points between them: the first
        // starts at 6, the second at 107.
        auto slot = std::make_shared<UIImageView>(CGRectMake(6 + 101 * i, 8, 94, 72));
        slot->setImage(UIImage::imageNamed(f + "otherinfo_defaultphoto.png"));
        // photoSlot finds the view again by this tag, so both must use the same first tag.
        slot->setTag(kFirstPhotoTag + i);
        slot->setBackgroundColor(kSlotColor);
        photoGroup->addSubview(slot);
    }

    intoShowRoom = imageButton(content, CGRectMake(0, 223, width, 48), f + "otherinfo_liveroombtnn.png",
                               f + "otherinfo_liveroombtnp.png");
    intoShowRoom->setBackgroundColor(kRowColor);
    roomCaption = label(content, CGRectMake(20, 238, 80, 18), kCountColor, 15);
    roomCaption->setText("直播间");
    mycoinnum = label(content, CGRectMake(106, 238, 150, 18), UIColor::rgb255(255, 168, 37), 15);
    // This text stays until showProfile learns that the user is live.
    mycoinnum->setText("暂未直播");

    // The 141 points are rows of 46, 46 and 47 with a 1 point line after each of the first two.
    // Keeping the rows in one group lets showProfile move them together when there is no room row.
    fansfollowMsgGroup = std::make_shared<UIView>(CGRectMake(0, 272, width, 141));
    content.addSubview(fansfollowMsgGroup);
    UIView& counts = *fansfollowMsgGroup;
    fansbtn = imageButton(counts, CGRectMake(0, 0, width, 46), f + "otherinfo_hisfansbtnn.png", f + "otherinfo_hisfansbtnp.png");
    followbtn = imageButton(counts, CGRectMake(0, 47, width, 46), f + "otherinfo_hisfollowbtnn.png",
                            f + "otherinfo_hisfollowbtnp.png");
    messagebtn = imageButton(counts, CGRectMake(0, 94, width, 47), f + "otherinfo_hismessagebtnn.png",
                             f + "otherinfo_hismessagebtnp.png");
    // Another user's fans and follows lists cannot be opened.
    fansbtn->setUserInteractionEnabled(false);
    followbtn->setUserInteractionEnabled(false);
    for (auto* row : {fansbtn.get(), followbtn.get(), messagebtn.get()})
        row->setBackgroundColor(kRowColor);
    // The line at -1 lies just above the group, in the 1 point gap below the room row, which ends
    // at 271 while the group starts at 272.
    for (CGFloat y : {-1.0, 46.0, 93.0, 141.0}) {
        auto line = std::make_shared<UIImageView>(CGRectMake(0, y, width, 1));
        line->setImage(UIImage::imageNamed(f + "otherinfo_line.png"));
        line->setBackgroundColor(kSlotColor);
        counts.addSubview(line);
    }
    const char* const captions[] = {"粉丝", "关注", "留言"};
    // The captions are labels laid over the row buttons, at y 12, 59.5 and 107, in line with the
    // numbers beside them.
    for (int i = 0; i < 3; ++i)
        label(counts, CGRectMake(20, 12 + 47.5 * i, 80, 21), kCountColor, 15)->setText(captions[i]);
    myfansnum = label(counts, CGRectMake(110, 12, 150, 21), kCountColor, 15);
    myattentionnum = label(counts, CGRectMake(110, 59, 150, 21), kCountColor, 15);
    mymessagenum = label(counts, CGRectMake(110, 107, 150, 21), kCountColor, 15);
}

// Gives null before the views are built or when no image view carries the tag, so callers must
// check the result.
std::shared_ptr<UIImageView> ProfilePage::photoSlot(int index) const
{
    return photoGroup ? std::dynamic_pointer_cast<UIImageView>(photoGroup->viewWithTag(kFirstPhotoTag + index)) : nullptr;
}

// Changes only the button's look; the stored state is set apart, through setIsFollow. While
// following, the button shows the cancel picture, because a tap would then end the follow. The
// endings "n" and "p" pick the normal and the pressed picture.
void ProfilePage::showFollowButton(bool following)
{
    const std::string base = m_imageFolder + (following ? "otherinfo_cancelbtn" : "otherinfo_followbtn");
    editOrfollow->setFrame(CGRectMake(231, 50, 73, 30));
    // The pictures carry the caption.
    editOrfollow->setImage(UIImage::imageNamed(base + "n.png"), UIControlStateNormal);
    editOrfollow->setImage(UIImage::imageNamed(base + "p.png"), UIControlStateHighlighted);
    editOrfollow->setTitle("", UIControlStateNormal);
    editOrfollow->setBackgroundColor(UIColor::clearColor());
}

void ProfilePage::setOtherUserInfo()
{
    auto self = std::static_pointer_cast<ProfilePage>(shared_from_this());
    // Asks for as many photos as there are slots.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserTotalInfo(ID, kPhotoCount),
        [page = self](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (error) {
                page->showMessage(serviceFailureText(error, kTimeoutText));
                return;
            }
            // A reply without a usable profile leaves the page as it was built and shows no
            // message.
            if (auto profile = OtherUserProfile::fromReply(text.value_or("")))
                page->showProfile(*profile);
        });
}

void ProfilePage::showProfile(const OtherUserProfile& p)
{
    userName->setText(p.nickName);
    userID->setText(p.userId);
    // The no-photo picture fills the place until the user's own has loaded.
    UIImageViewWebCache::setImageWithURL(*headimage, p.userLogo, BundleImage::named(kNoPhotoImage));
    showLevelIcon(*currentstarimgweb, p.starIcon, "#b2add1", 14);
    showLevelIcon(*currentrichesimgweb, p.richIcon, "#aeaacc", 30);
    myfansnum->setText(p.fansCount);
    myattentionnum->setText(p.followCount);
    mymessagenum->setText(p.messageCount);
    // Only a followed user needs a change here, since buildOtherUserViews already set the button
    // to the follow picture.
    if (p.isFollow) {
        setIsFollow(true);
        showFollowButton(true);
    }
    if (!p.hasRoom()) {
        intoShowRoom->setHidden(true);
        mycoinnum->setHidden(true);
        CGRect frame = fansfollowMsgGroup->frame();
        // The photo strip ends at 134 + 88 = 222, so the counts move up 50 points from 272 to
        // close the gap left by the room row.
        frame.origin.y = 222;
        fansfollowMsgGroup->setFrame(frame);
    } else if (p.isLiving) {
        // A user with a room who is not live keeps the starting text, and isLiving is left alone,
        // so roomTapped answers with the alert.
        isLiving = true;
        roomID = p.roomId;
        mycoinnum->setText("正在直播");
    }
    // This runs once the texts and the room state are set but before the photos are requested.
    didShowProfile(p);
    showPhotos(p.photoThumbs);
}

void ProfilePage::showPhotos(const std::vector<std::string>& thumbs)
{
    // Takes the smaller of the two counts, so extra thumbnails are ignored and spare slots keep
    // the default picture. The test lowers the index before the body runs: three photos give 2, 1,
    // 0, and an empty list gives no pass, without the unsigned index wrapping below zero.
    for (size_t i = std::min<size_t>(thumbs.size(), kPhotoCount); i-- > 0;) {
        auto slot = photoSlot(static_cast<int>(i));
        if (!slot)
            continue;
        // With a weak pointer, a running download does not keep the slot alive, and a late picture
        // for a slot that is gone is dropped.
        std::weak_ptr<UIImageView> weakSlot = slot;
        // The slot's present picture serves as the placeholder, so the default photo stays visible
        // while loading.
        UIImageViewWebCache::setImageWithURL(*slot, thumbs[i], slot->image(),
                                             [weakSlot](std::shared_ptr<UIImage> image, const std::optional<Error>&, ImageCacheType) {
                                                 auto s = weakSlot.lock();
                                                 // A failed load brings no image and is skipped. The
                                                 // target of 188 by 144 is twice the slot's 94 by 72,
                                                 // so the proportions match and the picture stays
                                                 // sharp on a double-density screen.
                                                 if (s && image)
                                                     s->setImage(UIImageScale::imageByScalingAndCroppingForSize(
                                                         CGSizeMake(188, 144), image));
                                             });
    }
}

// Follows or unfollows the user, depending on the stored state. The page changes only after the
// service has confirmed, so a failure leaves button and counts as they were.
void ProfilePage::followTapped()
{
    if (!UserInfo::sharedInstance().isLogin) {
        showMessage("用户未登录");
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
        return;
    }
    auto hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setRemoveFromSuperViewOnHide(true);
    // The direction is fixed at the tap and captured, so the reply is applied to what was asked
    // for, even if m_isFollow has changed in between.
    const bool unfollow = m_isFollow;
    auto self = std::static_pointer_cast<ProfilePage>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php",
        unfollow ? HttpRequestMethod::packageCancelFollow(ID) : HttpRequestMethod::packageAddFollow(ID),
        [page = self, hud, unfollow](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // Comes before any check, so the progress view goes away on every outcome.
            hud->hide(true);
            if (error) {
                page->showMessage(serviceFailureText(error, kTimeoutText));
                return;
            }
            // Only a reply whose status is the number 1 changes anything.
            auto reply = jsonParse(text.value_or(""));
            // The pointer refers into `reply`, and `contains` is tested first because `at` throws
            // on a missing key.
            const nlohmann::json* status = reply && reply->is_object() && reply->contains("status") ? &reply->at("status") : nullptr;
            if (!status || !status->is_number() || *status != 1)
                return;
            const bool following = !unfollow;
            page->setIsFollow(following);
            const int step = following ? 1 : -1;
            // The number of fans is read back from the label and moved by one without another
            // request: "41" becomes "42" after a follow and "40" after an unfollow.
            page->myfansnum->setText(std::to_string(jsonInt(nlohmann::json(page->myfansnum->text())) + step));
            page->showFollowButton(following);
            // This is the logged-in user's own number of follows, kept in the shared user info, so
            // it moves in step with the other user's fans.
            UserInfo::sharedInstance().followCount += step;
            page->didChangeFollow(following);
        });
}

// Opens the live room in two steps: the stored flag decides whether there is anything to open,
// then a new request brings the user data that the room needs.
void ProfilePage::roomTapped()
{
    // The flag is set by showProfile, so a tap before the profile has arrived also ends in this
    // alert.
    if (!isLiving) {
        std::make_shared<UIAlertView>("", "房间未直播！", std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
        return;
    }
    auto self = std::static_pointer_cast<ProfilePage>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageGetUserInfo(ID),
        [page = self](const std::optional<std::string>& text, const std::optional<Error>& error) {
            // An error is treated like an unreadable reply: no data, so no room opens and no
            // message appears.
            auto reply = !error ? jsonParse(text.value_or("")) : std::nullopt;
            const nlohmann::json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
            // The star copies its values out of `data`, and the follow state is the page's current
            // one, read when the reply arrives and not at the tap.
            if (data && data->is_object())
                page->openLiveRoom(starFromUserInfo(*data, page->m_isFollow));
        });
}
