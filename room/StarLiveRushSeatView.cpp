/*
 * Lays a five-seat bar over a show room and reports exits and video toggles to that room.
 * initWithFrame creates the view and builds the bars and seats; updateData then supplies the star
 * and the room and starts the requests. The viewer count is asked first, and its reply, good or
 * bad, sets off the seat request. Seat positions and sizes come from the overrides at the end,
 * which place the button, photo and name relative to a seat's frame. Both delegates are held
 * weakly, so each use locks them first.
 */
#include "room/StarLiveRushSeatView.h"

#include "platform/net/Reachability.h"
#include "room/RushSeatLook.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/JsonRead.h"
#include "shell/ui/DeviceInfo.h"

#include <nlohmann/json.hpp>

#include <array>

using namespace lumora;
using rush_seat_look::button;
using rush_seat_look::label;

namespace {

constexpr CGFloat kStarTopBarHeight = 27;
constexpr CGFloat kStarBottomBarTop = 180;
constexpr CGFloat kStarSeatWidth = 42, kStarSeatHeight = 72;
constexpr CGFloat kTitleStripHeight = 45;
// The seats stand in a wave: the middle and the ends lower than the two between.
constexpr std::array<CGFloat, StarLiveRushSeatView::kSeats> kSeatDrops = {35, 0, 70, 0, 35};

} // namespace

std::shared_ptr<StarLiveRushSeatView> StarLiveRushSeatView::initWithFrame(const CGRect& frame)
{
    return initWithFrame(frame, false);
}

std::shared_ptr<StarLiveRushSeatView> StarLiveRushSeatView::initWithFrame(const CGRect& frame, bool paused)
{
    // Building waits until the shared pointer exists, because the buttons are given self(), which
    // a constructor could not supply. The paused flag is set earlier still, since showVideoState
    // reads it during the build.
    auto view = std::make_shared<StarLiveRushSeatView>(frame);
    view->m_isPauseVideo = paused;
    view->configSubView();
    return view;
}

std::shared_ptr<StarLiveRushSeatView> StarLiveRushSeatView::self()
{
    return std::static_pointer_cast<StarLiveRushSeatView>(shared_from_this());
}

void StarLiveRushSeatView::configSubView()
{
    // emptySeatFrame reads these two offsets and the bottom bar's width, so all are ready before
    // addSeats. The seat row starts at 165 + 44 = 209 on the tall screen and at 120 on others.
    const bool tall = DeviceInfo::isIphone5Device();
    m_height = tall ? 44 : 0;
    m_startY = tall ? 165 : 120;
    setBackgroundColor(UIColor::clearColor());
    buildTopBar();
    buildBottomBar();
    addSeats();
}

void StarLiveRushSeatView::buildTopBar()
{
    m_topBar = std::make_shared<UIView>(CGRectMake(0, 0, bounds().size.width, kStarTopBarHeight));
    m_topBar->setBackgroundColor(UIColor::colorWithWhite(0, 0.45));
    addSubview(m_topBar);
    button(*m_topBar, CGRectMake(1, 0, 30, 27), "VARuz_ADA_Vavazu.bundle/lumoraqiv/starlivebackbtnn",
           "VARuz_ADA_Vavazu.bundle/lumoraqiv/starlivebackbtnp", self(), &StarLiveRushSeatView::actionExit);
    m_inviteNameLabel = label(*m_topBar, CGRectMake(32, 4, 130, 20), 16, NSTextAlignmentCenter);
    m_onlineNumberLabel = label(*m_topBar, CGRectMake(170, 6, 120, 16), 13, NSTextAlignmentLeft);
    m_stopVideoBtn = button(*m_topBar, CGRectMake(290, 6, 20, 16), "", "", self(), &StarLiveRushSeatView::actionStopvideo);
    showVideoState();
    // This button without a picture spans x 280 to 320 and covers the small icon at 290 to 310, so
    // taps around the icon toggle the video too.
    button(*m_topBar, CGRectMake(280, 0, 40, 28), "", "", self(), &StarLiveRushSeatView::actionStopvideo);
}

void StarLiveRushSeatView::buildBottomBar()
{
    addBottomBar(kStarBottomBarTop, "VARuz_ADA_Vavazu.bundle/lumoraqiv/starushseat_bottom_topbg.jpg",
                 "VARuz_ADA_Vavazu.bundle/lumoraqiv/starrushseat_bottom_bottombg.jpg");
    // The strip takes its width from m_bottomBar and is added to it, so addBottomBar has to come
    // first.
    auto strip = std::make_shared<UIView>(CGRectMake(0, 0, m_bottomBar->bounds().size.width, kTitleStripHeight));
    strip->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    m_bottomBar->addSubview(strip);
    label(*strip, CGRectMake(130, 13, 60, 20), 18, NSTextAlignmentCenter)->setText("抢座");
}

// Paused, the button offers the video back when pressed; playing, it offers to stop it.
void StarLiveRushSeatView::showVideoState()
{
    m_stopVideoBtn->setImage(UIImage::imageNamed(m_isPauseVideo ? kStopVideoPicture : kStartVideoPicture),
                             UIControlStateNormal);
    // The highlighted state takes the opposite picture, so a held button previews what the tap
    // will switch to.
    m_stopVideoBtn->setImage(UIImage::imageNamed(m_isPauseVideo ? kStartVideoPicture : kStopVideoPicture),
                             UIControlStateHighlighted);
}

void StarLiveRushSeatView::updateData(const StarInfo& star, bool isLiving,
                                      std::weak_ptr<StarLiveRushSeatViewDelegate> delegate)
{
    setRoom(star, isLiving);
    m_delegate = std::move(delegate);
    // A count of 0 leaves the number label empty until the reply brings a real one.
    setTitleInfo(star.nickName, 0);
    startAsyncRequestViewerCount();
}

void StarLiveRushSeatView::setTitleInfo(const std::string& nickName, int32_t viewCount)
{
    m_onlineNumberLabel->setText(viewCount > 0 ? "在线人数：" + std::to_string(viewCount) : std::string());
    m_inviteNameLabel->setText(nickName);
}

void StarLiveRushSeatView::startAsyncRequestViewerCount()
{
    // When offline, the seat request is skipped as well, since it starts from this request's
    // callback.
    if (!Reachability::isReachable())
        return;
    // The callback captures a shared pointer, so the view outlives a removal from the screen while
    // the reply is pending. An error or a reply that is not an object leaves the old count, but
    // the seats are still asked for.
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageGetViewerCount(curItem().userId, curItem().roomId),
        [view = self()](const std::optional<std::string>& text, const std::optional<Error>& error) {
            auto reply = !error && text ? jsonParse(*text) : std::nullopt;
            if (reply && reply->is_object())
                view->setTitleInfo(view->curItem().nickName, jsonInt(*reply, "data"));
            view->startAsyncRequestGetSeat();
        });
}

void StarLiveRushSeatView::actionStopvideo(UIButton*)
{
    m_isPauseVideo = !m_isPauseVideo;
    showVideoState();
    if (auto room = m_delegate.lock())
        room->stopVideo(m_isPauseVideo);
}

void StarLiveRushSeatView::actionExit(UIButton*)
{
    // Leaving the superview may drop the last other reference; keep holds the view while
    // m_delegate is still read.
    auto keep = self();
    removeFromSuperview();
    if (auto room = m_delegate.lock())
        room->exitRoom();
}

const RushSeatOverlay::SeatLook& StarLiveRushSeatView::seatLook() const
{
    static const SeatLook look{kSeats, "VARuz_ADA_Vavazu.bundle/lumoraqiv/starlive_rushseat_bg",
                               "VARuz_ADA_Vavazu.bundle/lumoraqiv/starrushseat_normal",
                               "VARuz_ADA_Vavazu.bundle/lumoraqiv/starrushseat_hl"};
    return look;
}

CGRect StarLiveRushSeatView::emptySeatFrame(int slot) const
{
    // Equal gaps stand between the seats and at both ends. With a width of 320 the gap is (320 -
    // 210) / 6, about 18.3, so slot 0 starts at 18.3 and slot 1 at 78.7. The slot must be 0 to 4,
    // as it indexes kSeatDrops unchecked.
    const CGFloat gap = (m_bottomBar->bounds().size.width - kSeats * kStarSeatWidth) / (kSeats + 1);
    return CGRectMake(gap + (gap + kStarSeatWidth) * slot, m_startY + m_height + kSeatDrops[slot], kStarSeatWidth, kStarSeatHeight);
}

CGRect StarLiveRushSeatView::seatButtonFrame(const CGRect& seat) const
{
    // The button sits directly under the 72-point seat and sticks out 6 points on either side of
    // its 42-point width.
    return CGRectMake(seat.origin.x - 6, seat.origin.y + 72, 54, 32);
}

CGRect StarLiveRushSeatView::holderPhotoFrame(const CGRect& seat) const
{
    return CGRectMake(seat.origin.x - 4, seat.origin.y, 50, 50);
}

CGRect StarLiveRushSeatView::holderNameFrame(const CGRect& seat) const
{
    // Starts 5 points below the holder's photo and, for a 42-point seat, is exactly as wide as it.
    return CGRectMake(seat.origin.x - 4, seat.origin.y + 55, seat.size.width + 8, 15);
}

// The seat list is asked again at once.
void StarLiveRushSeatView::seatBought(uint32_t) { startAsyncRequestGetSeat(); }

void StarLiveRushSeatView::rechargeAfterLowBalance()
{
    if (auto recharge = m_rechargeDelegate.lock())
        recharge->QivGiftViewActionCharge(nullptr);
}
