// What the room opens from its bottom bar and its lists: the chat-target popup, the option
// board's screens, the song panel, a user's profile and the report form.
#include "room/LiveViewController.h"

#include "gifts/VodSongViewController.h"
#include "platform/ui/UIApplication.h"
#include "recharge/LMPayByAllViewController.h"
#include "room/LiveBottomView.h"
#include "room/OptionVCFactory.h"
#include "room/RoomAccountScreens.h"
#include "room/RoomChat.h"
#include "service/UserInfo.h"
#include "shell/ui/CommonAnimation.h"
#include "social/ShareViewShow.h"

using namespace lumora;

namespace {

constexpr double kSongSlideSeconds = 0.25;

// The values are positions: clickOptionAtIndex is handed a bare index and matches it against them,
// so 0 is PaidBroadcast and 5 is Recharge. A new entry in the middle would shift each one after it
// away from the button that sends it.
enum Option : size_t { PaidBroadcast = 0, FlyScreen, Share, ShowGifts, WeekStars, Recharge };

} // namespace

void LiveViewController::clickSelectedNameButton() { m_chat->clickSelectedNameButton(); }

// Opens the popup of private-chat names above the bottom bar. Without a loaded view there is no
// place to put it, so the request is dropped.
void LiveViewController::showChatTargets(const ChatTargets& targets)
{
    if (!isViewLoaded())
        return;
    auto root = view();
    // The list opens upwards from the bar's top edge, wherever a board or the keyboard raised it.
    double barTop = root->bounds().size.height - RoomBottomBar::kHeight;
    // barTop starts as the bar's resting place at the foot of the view and stays so if the views
    // report no top edge. With the bar raised to 300, say, the list opens from 300. The next line
    // reads barTop, so the lambda has to have run by the time withViews returns.
    withViews([&barTop](LiveRoomViews& views) { barTop = views.bottomBarTop().value_or(barTop); });
    NamePopupView::showIn(*root, barTop, targets.arrPrivateName(), std::static_pointer_cast<NamePopupViewDelegate>(self()));
}

void LiveViewController::selectPrivateName(const std::string& name, int row) { m_chat->selectPrivateName(name, row); }

void LiveViewController::liveBottomViewIsActing(LiveBottomView* bar)
{
    // A null bar counts as not acting, which gives the tabs their touches back.
    const bool acting = bar && bar->isActing();
    withViews([acting](LiveRoomViews& views) { views.liveBottomViewIsActing(acting); });
}

void LiveViewController::clickVoteButton()
{
    withViews([](LiveRoomViews& views) { views.clickVoteButton(); });
}

// Opens what the tapped option stands for. The screens that go through presentOption have the
// boards hidden by its callback, while Share and Recharge hide them first. An index above 5 does
// nothing.
void LiveViewController::clickOptionAtIndex(size_t index)
{
    switch (index) {
    case PaidBroadcast:
    case FlyScreen: {
        // Both screens take the same star and room ids, so the two options share one path and
        // differ only in the builder.
        auto screen = index == PaidBroadcast ? OptionVCFactory::buildBroadCastVC() : OptionVCFactory::buildFlyScreenVC();
        screen->setStartId(m_curItem.userId);
        screen->setRoomId(m_curItem.roomId);
        return presentOption(screen);
    }
    case ShowGifts: return presentOption(OptionVCFactory::buildGiftTrendsVCWithRoomId(m_curItem.roomId));
    case WeekStars: return presentOption(OptionVCFactory::buildWeekRankVCWithStarId(m_curItem.userId));
    case Share: {
        withViews([](LiveRoomViews& views) { views.hideAllActions(); });
        // The panel lays itself over the window's view; the window keeps it.
        auto panel = ShareViewShow::init();
        panel->setLivingType(0);
        panel->setImgPath(m_curItem.imgPath);
        panel->setRoomId(m_curItem.roomId);
        panel->setUserId(m_curItem.userId);
        panel->setNickName(m_curItem.nickName);
        panel->show();
        return;
    }
    case Recharge: {
        withViews([](LiveRoomViews& views) { views.hideAllActions(); });
        // Recharging needs a login: a visitor gets the login overlay, without its slide, in place
        // of the recharge hub.
        if (!UserInfo::sharedInstance().isLogin)
            return withViews([](LiveRoomViews& views) { views.showNotLoginViewAtOnce(); });
        auto hub = std::make_shared<LMPayByAllViewController>();
        hub->setIsBack(true);
        hub->setIsNeedStatusBarHidden(true);
        return presentViewController(hub, true);
    }
    default: return;
    }
}

void LiveViewController::presentOption(const std::shared_ptr<UIViewController>& screen)
{
    // Both a builder that returned nothing and a room already left end here, before anything is
    // presented.
    if (!screen || m_hasLeft)
        return;
    // The callback may run after the room has gone, so it holds the room weakly and then does
    // nothing.
    std::weak_ptr<LiveViewController> weak = self();
    presentViewController(screen, true, [weak] {
        if (auto room = weak.lock())
            room->withViews([](LiveRoomViews& views) { views.hideAllActions(); });
    });
}

// Slides the song panel in from the right. It becomes a child of this controller with its view on
// top of the room's, rather than a presented screen, so the room stays in place beneath it.
void LiveViewController::actionSong(UIButton*)
{
    if (!isViewLoaded() || m_hasLeft)
        return;
    // The screen hides the status bar again as it closes.
    UIApplication::sharedApplication().setStatusBarHidden(false);
    // The star, the recharge delegate and the parent are set before view() is asked for, so that
    // whatever is built on that call finds them in place. The member is replaced on each opening,
    // so it refers to the latest panel.
    m_vodVC = std::make_shared<VodSongViewController>();
    m_vodVC->setCurStarInfo(m_curItem);
    m_vodVC->setM_recharge_delegate(std::static_pointer_cast<GiftRechargeDelegate>(self()));
    addChildViewController(m_vodVC);
    auto screen = m_vodVC->view();
    view()->addSubview(screen);
    CommonAnimation::AppearFromRight(kSongSlideSeconds, screen, "vodSongShow", nullptr, nullptr);
}

void LiveViewController::lookAudienceInfo(const AudienceInfo& audience) { openProfile(audience.userid); }

// A null pointer means the star of the current room, so a caller with no audience entry at hand
// still gets a profile.
void LiveViewController::lookAudienceInfo(const AudienceInfo* audience)
{
    openProfile(audience ? audience->userid : m_curItem.userId);
}

// Both lookAudienceInfo overloads end here. The two callbacks are matched by position: the first
// refreshes the room's concern status, the second moves the room to the star it is given. Both
// hold the room weakly, since the profile can outlive it.
void LiveViewController::openProfile(const std::string& userId)
{
    std::weak_ptr<LiveViewController> weak = self();
    auto profile = RoomAccountScreens::profile(userId, {[weak] {
                                                            if (auto room = weak.lock())
                                                                room->initConcernStatus();
                                                        },
                                                        [weak](const StarInfo& star) {
                                                            if (auto room = weak.lock())
                                                                room->changeStarLive(star);
                                                        }});
    if (profile && !m_hasLeft)
        presentViewController(profile, false);
}

void LiveViewController::showWarningView(const AudienceInfo&)
{
    auto report = RoomAccountScreens::report();
    // Checked before the status bar is touched: that setting belongs to the whole application, and
    // a room that has been left must not change it.
    if (!report || m_hasLeft)
        return;
    UIApplication::sharedApplication().setStatusBarHidden(false);
    presentViewController(report, true);
}

// Lets others present a screen over the room under the same rule as the room's own panels: nothing
// happens for a null screen or once the room has been left.
void LiveViewController::presentModalViewController(std::shared_ptr<UIViewController> screen, bool animated)
{
    if (screen && !m_hasLeft)
        presentViewController(screen, animated);
}
