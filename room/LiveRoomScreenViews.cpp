/*
 * Builds the views of a room, lays them into the room's view and passes each later request to the
 * view or control that carries it out. The work goes in stages: create() builds everything before
 * there is a room view, loadInto() stacks it into one, and raiseGiftLayer() follows once the
 * screen has added its own controls. Calls also come back the other way, from the playback control
 * and the contest, and end at the loading view, the bottom bar or the host. The host and the room
 * view are held weakly, so what depends on them is skipped once they are gone.
 */
#include "room/LiveRoomScreenViews.h"

#include "gifts/GiftManager.h"
#include "gifts/GiftMsgInfo.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/webimage/WebImageManager.h"
#include "room/AudienceTabPage.h"
#include "room/LiveBottomView.h"
#include "room/LiveTabPages.h"
#include "service/LiveInfo.h"
#include "shell/ui/CommonAnimation.h"
#include "shell/ui/LiveNotLoginView.h"

using namespace lumora;

// Works in two steps because the contest controls take a shared pointer to the views, which exists
// only after construction. build() therefore runs while m_contest is still null and must not use
// it.
std::shared_ptr<LiveRoomScreenViews> LiveRoomScreenViews::create(std::weak_ptr<LiveRoomScreenHost> host,
                                                                 const std::string& roomId, const std::string& starId,
                                                                 LivePlaybackControl::PlayerFactory makePlayer)
{
    std::shared_ptr<LiveRoomScreenViews> views(new LiveRoomScreenViews(std::move(host)));
    views->build(roomId, starId, std::move(makePlayer));
    views->m_contest = LiveContestControls::create(LiveInfo::sharedInstance(), views);
    return views;
}

LiveRoomScreenViews::~LiveRoomScreenViews()
{
    // The playback control was given a reference to this object, so it is told to leave here,
    // while the members it may call back into still exist. The pointer is null if build() did not
    // get as far as making it.
    if (m_playback)
        m_playback->exitRoom();
}

// The order follows what each part needs: the clear layer takes its size from the playback
// background, the queues need the clear layer, and the tabs need the audience page.
void LiveRoomScreenViews::build(const std::string& roomId, const std::string& starId,
                                LivePlaybackControl::PlayerFactory makePlayer)
{
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    m_playback = LivePlaybackControl::create(*this, std::move(makePlayer));

    m_loadingView = LiveLoadingView::initWithFrame(CGRectMake(0, 0, screen.width, kVideoHeight));
    m_loadingView->setTag(kLoadingViewTag);

    m_overLayerView = std::make_shared<UIView>(m_playback->playBgView()->bounds());
    m_overLayerView->setBackgroundColor(UIColor::clearColor());
    auto tap = std::make_shared<UITapGestureRecognizer>();
    // The clear layer lies over the picture and the loading view and so receives the taps on the
    // video; they are handed to the playback control.
    tap->addTarget(m_playback, &LivePlaybackControl::tapGesture);
    m_overLayerView->addGestureRecognizer(tap);
    m_queues = LiveDisplayQueues::create(m_overLayerView, [](int giftId, int giftCount, auto success, auto error) {
        GiftManager::downloadGiftResourceWithGiftId(giftId, giftCount, std::move(success), std::move(error));
    });
    // The gifts play above the row of controls, so that the sender's name and count, along the
    // layer's foot, never lie over the follow and song buttons.
    CGRect giftArea = m_overLayerView->frame();
    // The layer ends at 210 of the video's 240 points, which leaves the lowest 30 free for the
    // controls.
    giftArea.size.height = kControlRowTop;
    m_giftLayerView = std::make_shared<UIView>(giftArea);
    m_giftLayerView->setBackgroundColor(UIColor::clearColor());
    m_giftLayerView->setUserInteractionEnabled(false);
    m_queues->setGiftLayer(m_giftLayerView);

    const CGRect tabFrame = CGRectMake(0, kVideoHeight, screen.width, screen.height - kVideoHeight);
    // Page frames are relative to the tab view, hence the zero origin. On a 320 by 568 screen the
    // tabs start at 240 and are 328 high, and a page gets those 328 less the tab strip.
    const CGRect pageFrame = CGRectMake(0, 0, tabFrame.size.width, tabFrame.size.height - LiveTabView::kTabHeight);
    auto audience = AudienceView::initWithFrame(pageFrame);
    m_tabView = LiveTabView::initWithFrame(tabFrame, roomId, starId, audienceTabPage(audience),
                                           LiveTabPages::fansTop(pageFrame));
    m_tabView->setDelegate(m_host);
    // Set only now because the tab view takes the page when it is made. The page reports to the
    // tabs, and the tabs report to the host.
    audience->setDelegate(m_tabView);

    auto bar = LiveBottomView::initWithFrame(
        CGRectMake(0, screen.height - RoomBottomBar::kHeight, screen.width, RoomBottomBar::kHeight));
    bar->setDelegate(m_host);
    m_bottomBar = bar;
}

// The order of adding is the stacking order, from the picture at the back to the contest's label
// in front. The room view is remembered first, since the overlays and raiseGiftLayer() look it up
// later.
void LiveRoomScreenViews::loadInto(const std::shared_ptr<UIView>& roomView)
{
    m_roomView = roomView;
    roomView->addSubview(m_playback->playBgView());
    // A room view that already holds a view with the loading tag keeps that one, so two are not
    // stacked over each other.
    if (!roomView->viewWithTag(kLoadingViewTag))
        roomView->addSubview(m_loadingView);
    roomView->addSubview(m_overLayerView);
    roomView->addSubview(m_giftLayerView);
    roomView->addSubview(m_tabView);
    auto bar = m_bottomBar->view();
    const CGRect bounds = roomView->bounds();
    // build() could only go by the screen's size; here the bar is placed again from the real
    // bounds of the room view.
    bar->setFrame(CGRectMake(0, bounds.size.height - RoomBottomBar::kHeight, bounds.size.width, RoomBottomBar::kHeight));
    roomView->addSubview(bar);
    roomView->addSubview(m_contest->voteLabel());
}

// Controls that the screen adds after loadInto() land above the gift layer, so it has to be
// brought to the front once they are in.
void LiveRoomScreenViews::raiseGiftLayer()
{
    if (auto roomView = m_roomView.lock())
        roomView->bringSubviewToFront(m_giftLayerView.get());
}

void LiveRoomScreenViews::loadWebRequest() { m_tabView->loadWebRequest(); }

// The public page comes first, the private one second. The pointers are weak, so a caller does not
// keep the pages alive.
std::vector<std::weak_ptr<LumoraChatView>> LiveRoomScreenViews::chatPages() const
{
    return {m_tabView->publicChatView(), m_tabView->privateChatView()};
}

void LiveRoomScreenViews::loadChatMsg(bool isPublic, const std::string& message)
{
    m_tabView->loadChatMsg(isPublic, message);
}

// Moves the page and the bar's send mode together, so that what is typed goes to the page on show.
// showChatPage() alone leaves the bar as it is.
void LiveRoomScreenViews::showPublicChat()
{
    showChatPage(false);
    selectedPrivateMsgBtn(false);
}

void LiveRoomScreenViews::showChatPage(bool isPrivate)
{
    // The pages lie side by side, each a screen wide: on a 320 point screen the private page is at
    // offset 320, the public one at 0.
    m_tabView->resetScrollViewOffset(isPrivate ? UIScreen::mainScreen().bounds().size.width : 0);
}

// Only the tabs and the contest follow here; the stream is switched separately through the
// playback calls.
void LiveRoomScreenViews::changeRoom(const std::string& roomId, const std::string& starId)
{
    m_tabView->changeRoom(roomId, starId);
    m_contest->changeStarLive();
}

void LiveRoomScreenViews::updateAudienceNum(int32_t count) { m_tabView->updateAudienceNum(count); }

void LiveRoomScreenViews::updateAudienceData() { m_tabView->updateAudienceData(); }

void LiveRoomScreenViews::startLoading(const std::string& text) { m_loadingView->startTextAnimating(text); }

void LiveRoomScreenViews::setLoadingText(const std::string& text) { m_loadingView->setLoadingText(text); }

// The playback control's tip and the room's own loading text share one label, so the later of the
// two is what shows.
void LiveRoomScreenViews::setLoadingTip(const std::string& text) { m_loadingView->setLoadingText(text); }

void LiveRoomScreenViews::dismissStatus()
{
    m_loadingView->stopAnimating();
    m_loadingView->setHidden(true);
}

void LiveRoomScreenViews::streamDidOpen()
{
    if (auto host = m_host.lock())
        host->streamDidOpen();
}

void LiveRoomScreenViews::updatePrivaterName(const std::string& nickName) { m_bottomBar->updatePrivaterName(nickName); }

void LiveRoomScreenViews::updateGetStarNumber(int32_t count) { m_bottomBar->updateGetStarNumber(count); }

void LiveRoomScreenViews::clearTextViewData() { m_bottomBar->clearTextViewData(); }

void LiveRoomScreenViews::selectedPrivateMsgBtn(bool isPrivate) { m_bottomBar->selectedPrivateMsgBtn(isPrivate); }

void LiveRoomScreenViews::showBottomView(bool show) { m_bottomBar->view()->setHidden(!show); }

// The bar is a subview of the room view, so this is in the room's coordinates and moves with the
// bar. The chat-target popup opens from it.
std::optional<double> LiveRoomScreenViews::bottomBarTop() const { return m_bottomBar->view()->frame().origin.y; }

// The flag is turned round: acting means the tabs take no touches.
void LiveRoomScreenViews::liveBottomViewIsActing(bool acting) { m_tabView->setUserInteractionEnabled(!acting); }

void LiveRoomScreenViews::startSendStarAnimation() { m_bottomBar->startSendStarAnimation(); }

bool LiveRoomScreenViews::isActing() const { return m_bottomBar->isActing(); }

void LiveRoomScreenViews::hideAllActions() { m_bottomBar->hideAllActions(); }

// Returns the overlay so that a caller can animate it; the room view keeps it as a subview, so the
// result may also be dropped.
std::shared_ptr<LiveNotLoginView> LiveRoomScreenViews::addNotLoginView()
{
    auto roomView = m_roomView.lock();
    if (!roomView)
        return nullptr;
    auto overlay = LiveNotLoginView::initWithFrame(UIScreen::mainScreen().bounds());
    overlay->setM_delegate(m_host);
    roomView->addSubview(overlay);
    return overlay;
}

void LiveRoomScreenViews::showNotLoginView()
{
    if (auto overlay = addNotLoginView())
        CommonAnimation::AppearFromBottom(kOverlaySlideSeconds, overlay, "notLoginShow", nullptr, nullptr);
}

void LiveRoomScreenViews::showNotLoginViewAtOnce() { addNotLoginView(); }

void LiveRoomScreenViews::appendSystemMessage(const BroadcastMessage& message) { m_queues->addSystemMessage(message); }

void LiveRoomScreenViews::appendSystemMessage(const GlobalGiftMessage& message) { m_queues->addSystemMessage(message); }

void LiveRoomScreenViews::appendFlyScreenMessage(const BroadcastMessage& message)
{
    m_queues->addFlyScreenMessage(message);
}

void LiveRoomScreenViews::appendVodSongMessage(const std::string& text) { m_queues->addVodedSongMessage(text); }

void LiveRoomScreenViews::appendGiftMessage(const nlohmann::json& content)
{
    // Content that does not parse as a gift is dropped without reaching the queue.
    if (auto gift = GiftMsgInfo::giftMsgInfoWithJsonDictionary(content))
        m_queues->addSendGiftMessage({gift->giftID, gift->giftCount, gift->sendName});
}

void LiveRoomScreenViews::prefetchImage(const std::string& url)
{
    // Only the cached copy is wanted, so the callback takes whatever it is given and ignores it.
    WebImageManager::shared().download(url, [](auto&&...) {});
}

void LiveRoomScreenViews::startPlay(int streamType, const std::string& url) { m_playback->startPlay(streamType, url); }

void LiveRoomScreenViews::stopPlay() { m_playback->stopPlayer(); }

// Makes the same call as the destructor, so the control gets exitRoom() again when the views are
// destroyed.
void LiveRoomScreenViews::destroyPlayer() { m_playback->exitRoom(); }

void LiveRoomScreenViews::setEnableVideo(bool enable) { m_playback->setEnableVideo(enable); }

void LiveRoomScreenViews::setOnlyAudio(bool onlyAudio) { m_playback->setOnlyAudio(onlyAudio); }
