/*
 * Builds the live room's seat overlay, fills in its title and gives the shared RushSeatOverlay
 * code the seat sizes, pictures and callbacks it needs. The views must be built before updateData,
 * which writes to the badge and title label. updateData stores the star and the room, shows what
 * is already known, then requests the star's summary; the reply refines the title and subscription
 * button and leads on to the seat request. The room and the recharge delegate are held weakly, so
 * each use first checks that they still exist.
 */
#include "room/LiveRushSeatView.h"

#include "platform/foundation/TextNumbers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "room/RushSeatLook.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/DeviceInfo.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

using namespace lumora;
using rush_seat_look::button;
using rush_seat_look::label;
using rush_seat_look::picture;

namespace {

constexpr CGFloat kTopBarHeight = 44;
constexpr CGFloat kBottomBarTop = 240;
constexpr CGFloat kSeatWidth = 52, kSeatHeight = 72;
constexpr CGFloat kTallSeatRowY = 154, kSeatRowY = 110;
// Used both to draw the title and to measure it; different sizes would put the badge and label out
// of place.
constexpr CGFloat kTitleFontSize = 16;
constexpr CGFloat kBadgeGap = 5;
constexpr int kHighestLevelPicture = 35;
constexpr CGFloat kHintWidth = 290, kHintHeight = 143, kHintTop = 35;

} // namespace

std::shared_ptr<LiveRushSeatView> LiveRushSeatView::initWithFrame(const CGRect& frame)
{
    // Building is a separate step because it calls self(), and shared_from_this needs a shared
    // pointer that already owns the object.
    auto view = std::make_shared<LiveRushSeatView>(frame);
    view->build();
    return view;
}

std::shared_ptr<LiveRushSeatView> LiveRushSeatView::self()
{
    return std::static_pointer_cast<LiveRushSeatView>(shared_from_this());
}

void LiveRushSeatView::build()
{
    setBackgroundColor(UIColor::clearColor());
    buildTopBar();
    // Comes before the seats: emptySeatFrame reads the bottom bar's width and the row height set
    // here.
    buildBottomBar();
    addSeats();
    // Added last so that the hint covers the bars and seats.
    addSubscribeHint();
}

void LiveRushSeatView::buildTopBar()
{
    const CGFloat width = bounds().size.width;
    m_topBar = std::make_shared<UIView>(CGRectMake(0, 0, width, kTopBarHeight));
    m_topBar->setBackgroundColor(UIColor::clearColor());
    addSubview(m_topBar);
    picture(*m_topBar, m_topBar->bounds(), "VARuz_ADA_Vavazu.bundle/livetopbar")->setUserInteractionEnabled(false);
    button(*m_topBar, CGRectMake(0, 0, 40, 44), "VARuz_ADA_Vavazu.bundle/livebackbtnn",
           "VARuz_ADA_Vavazu.bundle/livebackbtnp", self(), &LiveRushSeatView::actionExit);
    // Only the x given here is provisional; setTitleInfo moves the badge and keeps its size and
    // height.
    m_rankImgView = std::make_shared<UIImageView>(CGRectMake(100, 16, 12, 12));
    m_topBar->addSubview(m_rankImgView);
    m_nickNameLabel = label(*m_topBar, CGRectMake(17, 12, 100, 20), kTitleFontSize, NSTextAlignmentLeft);
    button(*m_topBar, CGRectMake(60, 7, 210, 44), "", "", self(), &LiveRushSeatView::actionName);
    m_notiBtn = button(*m_topBar, CGRectMake(280, 0, 37, 44), "", "", self(), &LiveRushSeatView::actionNotiBtn);
    // Shown as unsubscribed until the star's summary tells the real state.
    m_notiBtn->setBackgroundImage(UIImage::imageNamed(kUnsubscribedPicture), UIControlStateNormal);
}

void LiveRushSeatView::buildBottomBar()
{
    addBottomBar(kBottomBarTop, "VARuz_ADA_Vavazu.bundle/rusheat_bottom_bg5_pic", "VARuz_ADA_Vavazu.bundle/rushseat_bottom_bg");
    m_seatRowY = DeviceInfo::isIphone5Device() ? kTallSeatRowY : kSeatRowY;
}

// Shown over the first overlay of the installation: where the subscription button is.
void LiveRushSeatView::addSubscribeHint()
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kHintShownKey))
        return;
    // Marked as shown before the hint appears, so it does not return even if the user never taps
    // it away.
    defaults.setBool(true, kHintShownKey);
    defaults.synchronize();
    auto hint = std::make_shared<UIView>(bounds());
    hint->setBackgroundColor(UIColor::clearColor());
    // The shade is a view of its own because alpha also fades subviews; set on the hint, it would
    // dim the picture too.
    auto shade = std::make_shared<UIView>(bounds());
    shade->setBackgroundColor(UIColor::blackColor());
    shade->setAlpha(0.7);
    hint->addSubview(shade);
    picture(*hint, CGRectMake(bounds().size.width - kHintWidth, kHintTop, kHintWidth, kHintHeight),
            "VARuz_ADA_Vavazu.bundle/lumora_subscribe_firstboot.png");
    auto dismiss = std::make_shared<UITapGestureRecognizer>();
    dismiss->addTarget(hint, &UIView::removeFromSuperview);
    hint->addGestureRecognizer(dismiss);
    addSubview(hint);
}

void LiveRushSeatView::updateData(const StarInfo& star, bool isLiving, std::weak_ptr<LiveRushSeatViewDelegate> delegate)
{
    // Comes first because the request at the end reads the star through curItem().
    setRoom(star, isLiving);
    m_delegate = std::move(delegate);
    // Levels above 35 share the last picture: 40 gives "lumora_star_35", while 12 keeps its own
    // text.
    const int level = intValue(star.starLevel);
    m_rankImgView->setImage(UIImage::imageNamed(
        "VARuz_ADA_Vavazu.bundle/lumorastar/lumora_star_" +
        (level > kHighestLevelPicture ? std::to_string(kHighestLevelPicture) : star.starLevel)));
    // The user id stands in the brackets until the summary brings the room id.
    setTitleInfo(star.nickName, star.userId);
    startAsyncRequestStarInfo();
}

void LiveRushSeatView::setTitleInfo(const std::string& name, const std::string& second)
{
    const std::string text = name + " (" + second + ")";
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(kTitleFontSize);
    style.constraint = CGSizeMake(250, 30);
    // Badge, gap and text are centred as one block. With a 320-wide overlay, a 12-wide badge and
    // text measuring 150, the block is 167 wide, so the badge starts at 76.5 and the title at
    // 93.5.
    const CGFloat textWidth = std::trunc(TextLayout::measure(text, style).width);
    CGRect badge = m_rankImgView->frame();
    badge.origin.x = (bounds().size.width - std::trunc(textWidth + badge.size.width + kBadgeGap)) / 2;
    m_rankImgView->setFrame(badge);
    CGRect title = m_nickNameLabel->frame();
    title.origin.x = badge.origin.x + badge.size.width + kBadgeGap;
    title.size.width = textWidth;
    m_nickNameLabel->setFrame(title);
    m_nickNameLabel->setText(text);
}

void LiveRushSeatView::startAsyncRequestStarInfo()
{
    // Offline, the seats are not requested either, since that request starts from the callback
    // below.
    if (!Reachability::isReachable())
        return;
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetUserTotalInfo(curItem().userId, 0),
        [view = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            if (!error)
                view->starInfoArrived(text);
            // Runs after an error too, so a failed summary does not keep the seats from loading.
            view->startAsyncRequestGetSeat();
        });
}

void LiveRushSeatView::starInfoArrived(const std::optional<std::string>& text)
{
    auto reply = text ? jsonParse(*text) : std::nullopt;
    const nlohmann::json* data = reply && reply->is_object() ? jsonObject(*reply, "data") : nullptr;
    // Without a "data" object the title and button keep what they show.
    if (!data)
        return;
    setTitleInfo(jsonTextOr(*data, "nickName"), jsonTextOr(*data, "roomId"));
    setSubcribeStatus(jsonBool(*data, "isPushSub"));
    // The present picture serves as placeholder while the star's icon loads.
    UIImageViewWebCache::setImageWithURL(*m_rankImgView, jsonTextOr(*data, "starIcon"), m_rankImgView->image());
}

void LiveRushSeatView::willMoveToSuperview(UIView* newSuperview)
{
    RushSeatOverlay::willMoveToSuperview(newSuperview);
    // A null superview means removal. The member is emptied before the call, so a second removal,
    // even from within the callback, does not run it again.
    if (!newSuperview && onRemoved)
        std::exchange(onRemoved, {})();
}

void LiveRushSeatView::actionExit(UIButton*)
{
    // Leaving the room may drop the last other owner of this overlay; this pointer keeps it alive
    // until the method ends.
    auto keep = self();
    if (auto room = m_delegate.lock()) {
        room->exitRoom();
        // Later actions on this overlay find no room to call.
        m_delegate.reset();
    }
    removeFromSuperview();
}

// The star's own profile page.
void LiveRushSeatView::actionName(UIButton*)
{
    auto keep = self();
    removeFromSuperview();
    if (auto room = m_delegate.lock())
        room->lookAudienceInfo(nullptr);
}

const RushSeatOverlay::SeatLook& LiveRushSeatView::seatLook() const
{
    static const SeatLook look{kSeats, "VARuz_ADA_Vavazu.bundle/rushseat_bg", "VARuz_ADA_Vavazu.bundle/rushseat_normal",
                               "VARuz_ADA_Vavazu.bundle/rushseat_hl"};
    return look;
}

CGRect LiveRushSeatView::emptySeatFrame(int slot) const
{
    // Equal gaps before, between and after the seats. A bar 320 wide leaves 320 - 4 * 52 = 112, or
    // 22.4 for each of five gaps: slot 0 starts at 22.4, slot 1 at 96.8, and slot 3 ends at 297.6.
    const CGFloat gap = (m_bottomBar->bounds().size.width - kSeats * kSeatWidth) / (kSeats + 1);
    return CGRectMake(gap + (gap + kSeatWidth) * slot, m_seatRowY, kSeatWidth, kSeatHeight);
}

CGRect LiveRushSeatView::seatButtonFrame(const CGRect& seat) const
{
    // Starts 5 below the 72-high seat and is 7 wider than it.
    return CGRectMake(seat.origin.x - 5, seat.origin.y + 77, 59, 25);
}

CGRect LiveRushSeatView::holderPhotoFrame(const CGRect& seat) const
{
    return CGRectMake(seat.origin.x + 1, seat.origin.y, 50, 50);
}

CGRect LiveRushSeatView::holderNameFrame(const CGRect& seat) const
{
    // Fits between the photo, which ends at 50, and the button, which starts at 77.
    return CGRectMake(seat.origin.x, seat.origin.y + 55, 52, 20);
}

void LiveRushSeatView::styleHolderPhoto(UIImageView& photo) const
{
    photo.layer().setCornerRadius(4);
    // The rounded corners cut the picture only when it is clipped.
    photo.setClipsToBounds(true);
    photo.layer().setShadowOffset(CGSizeMake(-3, 3));
}

void LiveRushSeatView::seatBought(uint32_t coins) { RADOzozu::postEvent(kGrabSeatEvent, float(coins)); }

void LiveRushSeatView::rechargeAfterLowBalance()
{
    if (auto recharge = m_recharge_delegate.lock())
        recharge->giftViewRecharge(true);
}
