/*
 * Builds the show room's screen, starts it and takes it down again. The constructor prepares the
 * playback and the audio session; viewDidLoad lays out the views, creates the chat session and
 * only then sends the first requests, whose replies need both. The playback, the bottom bar, the
 * chat area and the login panel call back into the controller, which passes the work on to the
 * view or control concerned. exitRoom and resetLive share the steps for leaving the chat, but
 * exitRoom sets m_hasLeft for good, while resetLive asks for the room anew.
 */
#include "showroom/QivLivingStarViewController.h"

#include "gifts/GiftManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "recharge/LMPayByAllViewController.h"
#include "room/RoomDismissal.h"
#include "room/StarLiveRushSeatView.h"
#include "service/HttpResponseParseMethod.h"
#include "service/LiveInfo.h"
#include "service/PaidSend.h"
#include "service/UserInfo.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/LiveNotLoginView.h"

using namespace lumora;

namespace {

constexpr CGFloat kRoomMessageYOffset = 70;

} // namespace

RoomPlaybackRules QivLivingStarViewController::playbackRules(bool* starLiving)
{
    RoomPlaybackRules rules;
    rules.videoArea = CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kVideoHeight);
    rules.pictureTag = kPictureTag;
    // The rules carry the flag's address, not its value, so the bool has to outlive whatever works
    // with these rules; the constructor passes its own m_starLiving.
    rules.starLive = starLiving;
    rules.tellsShowEnded = false;
    rules.announcesSwitch = true;
    rules.stillTipAfterInterruption = true;
    return rules;
}

QivLivingStarViewController::QivLivingStarViewController(StarInfo item, PlayerFactory makePlayer)
    : m_curItem(std::move(item)), m_curLiveInfo(LiveInfo::sharedInstance())
{
    // m_curLiveInfo refers to the shared LiveInfo, so this write is seen by everything else that
    // reads the instance.
    m_curLiveInfo.roomId = m_curItem.roomId;
    m_playback = LivePlaybackControl::create(*this, std::move(makePlayer), playbackRules(&m_starLiving));
    auto& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSessionCategoryPlayback);
    session.setActive(true);
}

QivLivingStarViewController::~QivLivingStarViewController()
{
    // Both registrations are keyed by the raw this pointer, so they are withdrawn before the
    // object is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
    PaidSend::roomStopsListening(this);
    // The playback control refers to this screen: it goes first.
    m_playback.reset();
    m_clientSocket.reset();
}

// Works only while a shared_ptr already owns the controller. The constructor therefore cannot use
// it, and delegates that need it are set from viewDidLoad on.
std::shared_ptr<QivLivingStarViewController> QivLivingStarViewController::self()
{
    return std::static_pointer_cast<QivLivingStarViewController>(shared_from_this());
}

void QivLivingStarViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    buildViews();
    m_clientSocket = LiveChatSession::create(std::static_pointer_cast<LiveChatSessionDelegate>(self()));
    // Last, because the replies lean on what was built above: connectHost returns at once without
    // a chat session, and the page is told the star's id only if m_chatView exists.
    startRequestLive();
}

void QivLivingStarViewController::buildViews()
{
    auto root = view();
    root->setFrame(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::blackColor());
    const CGSize size = root->bounds().size;

    auto playBg = m_playback->playBgView();
    root->addSubview(playBg);
    // The tag lookup keeps a second loading view from being stacked on one already in the tree.
    if (!root->viewWithTag(kLoadingViewTag)) {
        m_playerLoadingView = LiveLoadingView::initWithFrame(CGRectMake(0, 0, size.width, kLoadingHeight));
        m_playerLoadingView->setTag(kLoadingViewTag);
        root->addSubview(m_playerLoadingView);
    }
    // Added after the loading view, so it lies on top and takes the taps even while loading. Gift
    // animations are given the same view to play in.
    m_overLayerView = std::make_shared<UIView>(playBg->frame());
    m_overLayerView->setBackgroundColor(UIColor::clearColor());
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget(self(), &QivLivingStarViewController::tapGesture);
    m_overLayerView->addGestureRecognizer(tap);
    root->addSubview(m_overLayerView);
    m_giftQueue = LiveDisplayQueues::create(m_overLayerView, [](int giftId, int giftCount, auto success, auto error) {
        GiftManager::downloadGiftResourceWithGiftId(giftId, giftCount, std::move(success), std::move(error));
    });

    // On a 320 by 480 screen the chat area runs from 180 to 480 and the bottom bar from 436 to
    // 480, so the bar, added later, covers the chat area's last 44 points.
    m_chatView = QivChatView::initWithFrame(CGRectMake(0, kVideoHeight, size.width, size.height - kVideoHeight));
    m_chatView->setDelegate(std::static_pointer_cast<QivChatViewDelegate>(self()));
    // The id may still be empty here; GetLiveFinish passes it again once the reply has brought it.
    m_chatView->updateStartId(m_curItem.userId);
    root->addSubview(m_chatView);

    m_bottomView = QivLivingStarBottomView::initWithFrame(
        CGRectMake(0, size.height - kBottomBarHeight, size.width, kBottomBarHeight));
    m_bottomView->setBackgroundColor(UIColor::blackColor());
    m_bottomView->setDelegate(std::static_pointer_cast<QivQivLivingStarBottomViewDelegagte>(self()));
    root->addSubview(m_bottomView);
}

// Can run again when a screen presented over the room goes away, so the idle timer, the video and
// the layout are set on each appearance and not once in viewDidLoad.
void QivLivingStarViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    UIApplication::sharedApplication().setIdleTimerDisabled(true);
    m_playback->setEnableVideo(true);
    fullScreen();
}

// The room's full-screen layout, without the status bar.
void QivLivingStarViewController::fullScreen()
{
    view()->setFrame(UIScreen::mainScreen().bounds());
    UIApplication::sharedApplication().setStatusBarHidden(true);
}

// Shows a passing text that hides itself after kMessageSeconds; a text that comes before the view
// is loaded is dropped.
void QivLivingStarViewController::showMessage(const std::string& text)
{
    if (!isViewLoaded())
        return;
    auto hud = ProgressHUD::showHUDAddedTo(*view(), true);
    hud->setMode(ProgressHUDModeText);
    hud->setDetailsLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(kRoomMessageYOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kMessageSeconds);
}

void QivLivingStarViewController::showAlertOnce(const std::string& text)
{
    // The pointer stays set once an alert was made, so a failed request followed by a lost network
    // raises a single alert, carrying the first text.
    if (m_alertView || m_hasLeft)
        return;
    m_alertView = std::make_shared<UIAlertView>("", text, std::static_pointer_cast<UIAlertViewDelegate>(self()), "确定");
    m_alertView->show();
}

void QivLivingStarViewController::cancelRoomRequests()
{
    // The class has many bases, and a pointer to each may hold a different address. The cast to
    // void gives the address of the whole object, one identity whichever base the requests were
    // made through.
    HttpResponseParseMethod::cancelAllRequestWithMethod(dynamic_cast<const void*>(this), "POST");
}

void QivLivingStarViewController::exitRoom()
{
    if (m_hasLeft)
        return;
    // Set before anything is torn down: a reply or a second exit arriving during the steps below
    // finds the flag and returns.
    m_hasLeft = true;
    m_playback->exitRoom();
    UIApplication::sharedApplication().setIdleTimerDisabled(false);
    m_isExitRoom = true;
    cancelRoomRequests();
    // The leave line goes out and the connection closes after it; nothing of it comes back.
    if (m_clientSocket)
        m_clientSocket->leave();
    PaidSend::roomStopsListening(this);
    // The instance outlives this screen; left filled, it would hand this room's chat address and
    // speaking limits to the next one.
    m_curLiveInfo.clear();
    UIApplication::sharedApplication().setStatusBarHidden(false);
    // self() holds a shared_ptr for the length of the call, so the controller cannot be destroyed
    // in the middle of its own dismissal.
    RoomDismissal::dismissRoom(self());
}

// Unlike exitRoom this leaves m_hasLeft false, so replies are still taken. m_isExitRoom stays true
// until connectHost clears it for the new connection. Cancelling has to come before
// startRequestLive, or the fresh requests would be cancelled with the old ones.
void QivLivingStarViewController::resetLive()
{
    if (m_hasLeft)
        return;
    fullScreen();
    m_isExitRoom = true;
    cancelRoomRequests();
    // The leave line is flushed before the connection closes, without holding the main loop.
    if (m_clientSocket)
        m_clientSocket->leave();
    PaidSend::roomStopsListening(this);
    m_playback->stopPlayer();
    startRequestLive();
}

void QivLivingStarViewController::loginReloadData()
{
    resetLive();
    if (m_bottomView)
        m_bottomView->updateGiftViewUserCoin();
}

void QivLivingStarViewController::loginBackAction()
{
    fullScreen();
}

void QivLivingStarViewController::login()
{
    // Goes to the playback directly, not through stopVideo, so m_isPauseVideo keeps the viewer's
    // own choice.
    m_playback->setOnlyAudio(true);
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, shared_from_this());
}

void QivLivingStarViewController::stopVideo(bool pause)
{
    // Remembered because showRushSeat builds a new seat bar each time and has to tell it the
    // present state.
    m_isPauseVideo = pause;
    m_playback->setOnlyAudio(pause);
}

void QivLivingStarViewController::showNotLoginView()
{
    if (!isViewLoaded())
        return;
    auto panel = LiveNotLoginView::initWithFrame(view()->bounds());
    panel->setM_delegate(std::static_pointer_cast<LiveNotLoginViewDelegate>(self()));
    view()->addSubview(panel);
    CommonAnimation::AppearFromBottom(kSlideInSeconds, panel, "AppearFromBottom", nullptr, {});
}

void QivLivingStarViewController::QivGiftViewActionSend(QivGiftView* giftView)
{
    if (!UserInfo::sharedInstance().isLogin)
        return showNotLoginView();
    if (giftView)
        giftView->sendGift();
}

void QivLivingStarViewController::QivGiftViewActionCharge(QivGiftView*)
{
    if (!UserInfo::sharedInstance().isLogin)
        return showNotLoginView();
    auto hub = std::make_shared<LMPayByAllViewController>();
    hub->setIsBack(true);
    hub->setIsNeedStatusBarHidden(true);
    presentViewController(hub, true);
}

// Page 1 is shown without the bottom bar and any other page brings it back; open boards are closed
// in both cases.
void QivLivingStarViewController::QivChatViewDidChangePageAtIndex(QivChatView*, int index)
{
    m_bottomView->hideAllActions();
    if (index == 1)
        m_bottomView->hide();
    else
        m_bottomView->show();
}

void QivLivingStarViewController::tapGesture(UIGestureRecognizer* recognizer)
{
    m_playback->tapGesture(recognizer);
}

void QivLivingStarViewController::hideAllActions()
{
    if (m_bottomView)
        m_bottomView->hideAllActions();
}

void QivLivingStarViewController::showRushSeat(bool isLiving)
{
    auto root = view();
    auto seats = StarLiveRushSeatView::initWithFrame(root->frame(), m_isPauseVideo);
    seats->updateData(m_curItem, isLiving, std::static_pointer_cast<StarLiveRushSeatViewDelegate>(self()));
    // handleGetRushSeat finds the open bar by this tag; without it, new bids would not reach the
    // bar.
    seats->setTag(kRushSeatTag);
    seats->setIsPauseVideo(m_isPauseVideo);
    seats->setDelegate(std::static_pointer_cast<QivQivLivingStarBottomViewDelegagte>(self()));
    root->addSubview(seats);
    CommonAnimation::AppearFromTopAndBottom(kSlideInSeconds, seats->m_topBarView(), seats->m_bottomBarView(),
                                            "AppearFromTopAndBottom", nullptr, {});
}

// The playback exists from the constructor on, the loading view only from buildViews, so this and
// the next two methods do nothing until then.
void QivLivingStarViewController::setLoadingTip(const std::string& text)
{
    if (m_playerLoadingView)
        m_playerLoadingView->setLoadingText(text);
}

void QivLivingStarViewController::startLoading(const std::string& text)
{
    if (m_playerLoadingView)
        m_playerLoadingView->startTextAnimating(text);
}

void QivLivingStarViewController::dismissStatus()
{
    if (!m_playerLoadingView)
        return;
    m_playerLoadingView->stopAnimating();
    m_playerLoadingView->setHidden(true);
}
