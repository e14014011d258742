/*
 * Carries a live-room screen from construction to its single final exit. The constructor claims
 * the shared live record and points the chat at the star; loading the view then builds the views
 * and controls, wires delegates, creates the chat session and starts the room request. A login or
 * a change of star goes through resetLive, which leaves the chat and requests the room again on
 * the same screen. exitRoom is final: m_hasLeft makes later exits and resets do nothing. The
 * record is shared between rooms, so only the room named by gLiveInfoOwner clears it.
 */
#include "room/LiveViewController.h"

#include "gifts/GiftMallInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/webimage/WebImageManager.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "room/RoomDismissal.h"
#include "room/LiveRoomScreenViews.h"
#include "room/RoomChat.h"
#include "room/votes/VoteNotifications.h"
#include "service/HttpResponseParseMethod.h"
#include "service/LiveInfo.h"
#include "service/PaidSend.h"
#include "service/UserInfo.h"
#include "shell/ui/LMProgressHUD.h"

using namespace lumora;

namespace {

constexpr double kLiveMessageYOffset = 70;

// Posted by the screens that list gifts, to open the room's gift panel.
constexpr const char* kGiftShopShouldShow = "GiftShopShouldShowNotification";

// The room whose visit the shared LiveInfo holds: a room left earlier never empties the
// record of the one entered after it.
const LiveViewController* gLiveInfoOwner = nullptr;

} // namespace

LiveViewController::LiveViewController(StarInfo item)
    : m_curItem(std::move(item)), m_chat(RoomChat::create({})), m_curLiveInfo(LiveInfo::sharedInstance())
{
    // The newest room takes the record over. If room B is built while room A is still closing, A's
    // later releaseLiveInfo finds B here and leaves the record alone.
    gLiveInfoOwner = this;
    // Read from m_curItem, because item was already moved from in the initializer list.
    m_chat->setStar(m_curItem.roomId, m_curItem.userId, m_curItem.nickName);
    gStarIsLive = true;
    auto& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSessionCategoryPlayback);
    session.setActive(true);
}

LiveViewController::~LiveViewController()
{
    // Covers a screen destroyed without exitRoom; after a normal exit these steps repeat
    // harmlessly. They work with the raw pointer, since self() throws once destruction has begun.
    NotificationCenter::defaultCenter().removeObserver(this);
    PaidSend::roomStopsListening(this);
    // Dropping the session writes the leave line and closes after it, within the socket's bound.
    m_clientSocket.reset();
    releaseLiveInfo();
}

std::shared_ptr<LiveViewController> LiveViewController::self()
{
    // Needs a shared_ptr that already owns the screen, so it cannot be called in the constructor.
    // Delegates and observers are therefore registered in viewDidLoad.
    return std::static_pointer_cast<LiveViewController>(shared_from_this());
}

const std::vector<ChatTarget>& LiveViewController::arrPrivateName() const { return m_chat->targets().arrPrivateName(); }

int LiveViewController::curSelPrivateNameIndex() const { return m_chat->targets().curSelPrivateNameIndex(); }

void LiveViewController::releaseLiveInfo()
{
    // Also makes a second call harmless: after the first one the owner is null and no longer
    // equals this.
    if (gLiveInfoOwner != this)
        return;
    m_curLiveInfo.clear();
    gLiveInfoOwner = nullptr;
}

void LiveViewController::viewDidLoad()
{
    LMBaseViewController::viewDidLoad();
    auto root = view();
    root->setFrame(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::blackColor());
    // Views handed in through setRoomViews before loading are kept; the screen builds its own only
    // when there are none.
    if (!m_views)
        m_views = LiveRoomScreenViews::create(std::static_pointer_cast<LiveRoomScreenHost>(self()), m_curItem.roomId,
                                              m_curItem.userId);
    m_views->loadInto(root);
    buildControls(*root);
    // Comes after buildControls, whose subviews are added to the root last and would otherwise lie
    // above the gift layer.
    m_views->raiseGiftLayer();
    if (!m_curItem.nickName.empty())
        m_views->updatePrivaterName(m_curItem.nickName);

    // The chat gets its delegate and pages before the session exists and the request starts, so
    // nothing that arrives finds it unconnected.
    m_chat->setDelegate(std::static_pointer_cast<RoomChatDelegate>(self()));
    m_chat->setChatPages(m_views->chatPages());
    NotificationCenter::defaultCenter().addObserver<LiveViewController>(
        self(), [](LiveViewController& room, const Notification& note) { room.handleGiftShopShouldNotification(note); },
        kGiftShopShouldShow);
    m_clientSocket = LiveChatSession::create(std::static_pointer_cast<LiveChatSessionDelegate>(self()));
    startRequestLive();
}

// The star count and the follow and song buttons over the video.
void LiveViewController::buildControls(UIView& root)
{
    auto starIcon = std::make_shared<UIImageView>(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/star"));
    starIcon->setFrame(CGRectMake(10, 220, 13, 13));
    root.addSubview(starIcon);
    // Starts with zero width, so nothing shows until updateStarNumber sizes it to a count.
    m_starNumLabel = std::make_shared<UILabel>(CGRectMake(25, 217, 0, 18));
    m_starNumLabel->setTextColor(UIColor::whiteColor());
    m_starNumLabel->setFont(UIFont::systemFontOfSize(14));
    m_starNumLabel->setTextAlignment(NSTextAlignmentCenter);
    m_starNumLabel->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
    root.addSubview(m_starNumLabel);

    m_concernBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_concernBtn->setFrame(CGRectMake(195, LiveRoomScreenViews::kControlRowTop, 55, 25));
    m_concernBtn->titleLabel().setFont(UIFont::systemFontOfSize(12));
    m_concernBtn->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_concernBtn->addTarget(self(), &LiveViewController::actionConcernBtn, UIControlEventTouchUpInside);
    setConcernLook(false);
    root.addSubview(m_concernBtn);

    auto song = UIButton::buttonWithType(UIButtonTypeCustom);
    song->setFrame(CGRectMake(255, LiveRoomScreenViews::kControlRowTop, 55, 25));
    song->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/livevodbtnn"), UIControlStateNormal);
    song->setBackgroundImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/livevodbtnp"), UIControlStateHighlighted);
    song->addTarget(self(), &LiveViewController::actionSong, UIControlEventTouchUpInside);
    root.addSubview(song);
}

void LiveViewController::viewDidAppear(bool animated)
{
    LMBaseViewController::viewDidAppear(animated);
    // The screen stays lit while the room plays, full screen.
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    withViews([](LiveRoomViews& views) { views.setEnableVideo(true); });
    view()->setFrame(UIScreen::mainScreen().bounds());
    if (m_isHideStatusBar)
        UIApplication::sharedApplication().setStatusBarHidden(true);
}

// The room's full-screen layout, without the status bar.
void LiveViewController::showStatusBar()
{
    view()->setFrame(UIScreen::mainScreen().bounds());
    UIApplication::sharedApplication().setStatusBarHidden(true);
}

void LiveViewController::updateStarNumber(int32_t n)
{
    // The count is recorded even before the view has loaded, when there is no label to show it.
    m_curLiveInfo.numOfStar = n;
    if (!m_starNumLabel)
        return;
    m_starNumLabel->setText(std::to_string(n));
    CGRect frame = m_starNumLabel->frame();
    // The left edge stays put and only the width follows the digits: text measuring 28 points
    // gives a frame 33 wide.
    frame.size.width = m_starNumLabel->sizeThatFits(CGSizeMake(100, 20)).width + 5;
    m_starNumLabel->setFrame(frame);
}

void LiveViewController::showMessage(const std::string& text)
{
    // Dropped silently while the view is not loaded. The empty delegate means hudWasHidden is not
    // called for this message, so the room stays open.
    if (isViewLoaded())
        LMProgressHUD::showMessage(text, *view(), kLiveMessageYOffset, {});
}

void LiveViewController::showLeavingMessage(const std::string& text)
{
    // Passes the room as delegate, so the exit happens in hudWasHidden once the message goes away.
    // Without a view there is no message to wait for, and the room leaves at once.
    if (isViewLoaded())
        LMProgressHUD::showMessage(text, *view(), kLiveMessageYOffset, std::static_pointer_cast<ProgressHUDDelegate>(self()));
    else
        exitRoom();
}

void LiveViewController::hudWasHidden(ProgressHUD*)
{
    exitRoom();
}

void LiveViewController::showAlertOnce(const std::string& text)
{
    // While an alert is held, further texts are dropped rather than queued; after the exit none is
    // shown.
    if (m_alertView || m_hasLeft)
        return;
    m_alertView = std::make_shared<UIAlertView>("", text, std::static_pointer_cast<UIAlertViewDelegate>(self()), "确定");
    m_alertView->show();
}

void LiveViewController::alertViewClickedButtonAtIndex(UIAlertView*, int buttonIndex)
{
    if (buttonIndex == 0)
        exitRoom();
}

void LiveViewController::cancelRoomRequests()
{
    // The dynamic_cast gives the address of the complete object. With this many base classes, a
    // pointer to one of the bases can hold a different address, so the key that identifies the
    // room's requests must be formed the same way everywhere.
    HttpResponseParseMethod::cancelAllRequestWithMethod(dynamic_cast<const void*>(this), "POST");
    m_chat->cancelRequests();
    // A cancelled follow never answers: the button is free again.
    m_isConcernLoading = false;
}

void LiveViewController::exitRoom()
{
    if (m_hasLeft)
        return;
    // Set before any teardown step, so a call to exitRoom made from within one of them, such as by
    // an observer of the notification below, returns immediately.
    m_hasLeft = true;
    NotificationCenter::defaultCenter().postNotificationName(VoteNotifications::dismissWatermarkView);
    m_isExitRoom = true;
    withViews([](LiveRoomViews& views) { views.destroyPlayer(); });
    RunLoop::main().cancelPerforms(this);
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    cancelRoomRequests();
    if (m_clientSocket)
        m_clientSocket->leave();
    PaidSend::roomStopsListening(this);
    withViews([](LiveRoomViews& views) { views.stopVotesTimer(); });
    GiftMallInfo::sharedInstance().removeAll();
    // The room's pictures (avatars, gifts, covers) are not kept in memory after it.
    WebImageManager::shared().clearMemory();
    releaseLiveInfo();
    UIApplication::sharedApplication().setStatusBarHidden(false);
    // Comes last, when the room has already let go of its player, requests, chat and shared
    // record. The shared pointer from self() keeps the screen alive through the call.
    RoomDismissal::dismissRoom(self());
}

void LiveViewController::resetLive()
{
    // A login that completes after the exit must not bring the room back.
    if (m_hasLeft)
        return;
    // m_hasLeft stays false here: this leave is temporary, and that is what lets the same screen
    // enter again. For the same reason playback is stopped below, where exitRoom destroys the
    // player.
    m_isExitRoom = true;
    cancelRoomRequests();
    // The leave line goes out before the connection closes, without holding the main loop.
    if (m_clientSocket)
        m_clientSocket->leave();
    PaidSend::roomStopsListening(this);
    withViews([](LiveRoomViews& views) { views.stopPlay(); });
    // Another room may have claimed the record since this one was built; entering again claims it
    // back before the new request.
    gLiveInfoOwner = this;
    startRequestLive();
}

void LiveViewController::changeStarLive(StarInfo item)
{
    // Only the user id is compared, so an item for the same star with a different room id is
    // ignored as well.
    if (item.userId == m_curItem.userId)
        return;
    m_curItem = std::move(item);
    m_chat->setStar(m_curItem.roomId, m_curItem.userId, m_curItem.nickName);
    withViews([this](LiveRoomViews& views) {
        views.updatePrivaterName(m_curItem.nickName);
        views.showPublicChat();
        views.changeRoom(m_curItem.roomId, m_curItem.userId);
    });
    // Runs after the item, chat and views have switched, so the new request is made for the new
    // star.
    resetLive();
}

void LiveViewController::login()
{
    // The room stays entered during login, with sound only. loginBackAction brings the picture
    // back without reconnecting, while loginReloadData enters the room again.
    withViews([](LiveRoomViews& views) { views.setOnlyAudio(true); });
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
}

void LiveViewController::loginBackAction()
{
    showStatusBar();
    withViews([](LiveRoomViews& views) { views.setOnlyAudio(false); });
}

void LiveViewController::loginReloadData()
{
    showStatusBar();
    resetLive();
}
