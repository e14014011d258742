/*
 * Plays queued announcements one after another, with the front of each deque being the entry on
 * screen or about to be. An append starts its queue only when the new entry is alone; afterwards
 * the end of each animation removes the front and starts the next. Broadcasts, fly screens and
 * songs share animationFinished, which tells them apart by animation ID. Gifts take a longer path:
 * requestGiftFrames, playGift, the shrinking step, then dropGiftHead, with m_giftRequest marking
 * which answer is still wanted. An entry must therefore stay in its deque until its animation is
 * over.
 */
#include "room/LiveDisplayQueues.h"

#include "room/CreateMarquee.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CGAffineTransform.h"
#include "platform/ui/UIScreen.h"
#include "shell/ui/CommonAnimation.h"

using namespace lumora;
using namespace std::chrono_literals;

namespace {

constexpr double kBroadcastSeconds = 8.8;
constexpr double kFlyScreenSeconds = 6.8;
constexpr double kVodSongSeconds = 3.0;
constexpr double kGiftShrinkSeconds = 0.5;
// The pause before the first line of the bar or of the fly screen, and between fly screens.
constexpr auto kFirstLinePause = 200ms;
constexpr auto kNextFlyScreenPause = 100ms;

// These IDs travel with the animations and come back in animationFinished, where they select the
// queue to advance.
const std::string kBroadcast = "broadcast";
const std::string kFlyScreen = "flyscreen";
const std::string kAgreeVodSong = "agreeVodSong";

std::shared_ptr<UIView> broadcastView(const LiveDisplayQueues::SystemMessage& message)
{
    if (auto broadcast = std::get_if<BroadcastMessage>(&message))
        return CreateMarquee::createBroadcastMarqueeView(*broadcast);
    // std::get throws for any other type, so a new alternative in SystemMessage needs its own
    // branch before this line.
    return CreateMarquee::createGiftMarqueeView(std::get<GlobalGiftMessage>(message));
}

void removeTagged(UIView& parent, int tag)
{
    if (auto view = parent.viewWithTag(tag))
        view->removeFromSuperview();
}

} // namespace

std::shared_ptr<LiveDisplayQueues> LiveDisplayQueues::create(std::shared_ptr<UIView> overLayerView,
                                                             GiftFrameSource giftFrames)
{
    // The constructor is private, which rules out make_shared. The callbacks need weak_from_this,
    // which works only once a shared_ptr owns the object.
    return std::shared_ptr<LiveDisplayQueues>(new LiveDisplayQueues(std::move(overLayerView), std::move(giftFrames)));
}

LiveDisplayQueues::LiveDisplayQueues(std::shared_ptr<UIView> overLayerView, GiftFrameSource giftFrames)
    : m_overLayer(std::move(overLayerView)),
      m_broadBar(std::make_shared<UIView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 33))),
      m_giftFrames(std::move(giftFrames))
{
    m_broadBar->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    m_broadBar->setHidden(true);
    m_overLayer->addSubview(m_broadBar);
}

LiveDisplayQueues::~LiveDisplayQueues()
{
    // The delayed calls are registered under this address, so they are cancelled before it becomes
    // invalid.
    RunLoop::main().cancelPerforms(this);
}

void LiveDisplayQueues::addSystemMessage(SystemMessage message)
{
    m_systemMsg.push_back(std::move(message));
    startBroadcastMessage();
}

void LiveDisplayQueues::addFlyScreenMessage(BroadcastMessage message)
{
    m_flyScreenMsg.push_back(std::move(message));
    startFlyScreenMessage();
}

void LiveDisplayQueues::addVodedSongMessage(std::string text)
{
    m_vodedSongMsg.push_back(std::move(text));
    startVodSongMessage();
}

void LiveDisplayQueues::addSendGiftMessage(ReceivedGift gift)
{
    // The front gift is playing, so the oldest waiting one is at index 1. With 51 entries, one
    // playing and 50 waiting, index 1 is erased and the append brings the size back to 51.
    if (m_sendGiftMsg.size() > kMostWaitingGifts)
        m_sendGiftMsg.erase(m_sendGiftMsg.begin() + 1);
    m_sendGiftMsg.push_back(std::move(gift));
    if (m_sendGiftMsg.size() == 1)
        startGiftAnimation();
}

// The overlay stands as the animations' delegate; the queues are held weakly, so that they end
// with the room instead of playing on in a screen that has gone.
UIView::DidStop LiveDisplayQueues::didStop()
{
    return [weak = weak_from_this()](const std::string& animationID, bool, void*) {
        if (auto self = weak.lock())
            self->animationFinished(animationID);
    };
}

void LiveDisplayQueues::startBroadcastMessage()
{
    // The entry stays in the deque during the pause, so a second message arriving within those 200
    // ms makes the size 2 and schedules nothing.
    if (m_systemMsg.size() != 1)
        return;
    RunLoop::main().performAfter(kFirstLinePause, this, "startBroadcastMessage", [weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->runBroadcastHead();
    });
}

void LiveDisplayQueues::runBroadcastHead()
{
    CommonAnimation::MarqueeAnimationFromRight(kBroadcastSeconds, m_broadBar, broadcastView(m_systemMsg.front()),
                                               kBroadcast, m_overLayer, didStop());
}

void LiveDisplayQueues::startFlyScreenMessage()
{
    if (m_flyScreenMsg.size() != 1)
        return;
    RunLoop::main().performAfter(kFirstLinePause, this, "startFlyScreenMessage", [weak = weak_from_this()] {
        // The line is built when the pause ends, from whatever is then at the front.
        if (auto self = weak.lock())
            self->runFlyScreen(CreateMarquee::createFlyScreenMarqueeView(self->m_flyScreenMsg.front()));
    });
}

void LiveDisplayQueues::runFlyScreen(std::shared_ptr<UIView> line)
{
    CommonAnimation::MarqueeAnimationFromRight(kFlyScreenSeconds, m_overLayer, std::move(line), kFlyScreen,
                                               m_overLayer, didStop());
}

void LiveDisplayQueues::startVodSongMessage()
{
    if (m_vodedSongMsg.size() == 1)
        runVodSongHead();
}

void LiveDisplayQueues::runVodSongHead()
{
    CommonAnimation::FadeInAndOut(kVodSongSeconds, m_overLayer,
                                  CreateMarquee::createAgreeVodedSongView(m_vodedSongMsg.front()), kAgreeVodSong,
                                  m_overLayer, didStop());
}

void LiveDisplayQueues::animationFinished(const std::string& animationID)
{
    if (animationID == kBroadcast) {
        // Iterates over a copy, because removing a view changes the bar's own list of subviews.
        for (auto view : std::vector(m_broadBar->subviews()))
            view->removeFromSuperview();
        // The finished entry leaves first; the next one then runs without the opening pause, since
        // the bar is already in use.
        m_systemMsg.pop_front();
        if (m_systemMsg.empty())
            m_broadBar->setHidden(true);
        else
            runBroadcastHead();
    } else if (animationID == kFlyScreen) {
        removeTagged(*m_overLayer, CreateMarquee::kFlyScreenTag);
        m_flyScreenMsg.pop_front();
        if (m_flyScreenMsg.empty())
            return;
        auto line = CreateMarquee::createFlyScreenMarqueeView(m_flyScreenMsg.front());
        // The next line is already at the front during this pause, so an append meanwhile finds at
        // least two entries and does not start a second run.
        RunLoop::main().performAfter(kNextFlyScreenPause, this, "runFlyScreen",
                                     [weak = weak_from_this(), line = std::move(line)] {
                                         if (auto self = weak.lock())
                                             self->runFlyScreen(line);
                                     });
    } else {
        // Any ID other than the two above ends here and removes a song. A further animation using
        // didStop needs its own branch.
        removeTagged(*m_overLayer, CreateMarquee::kSongBoxTag);
        m_vodedSongMsg.pop_front();
        if (!m_vodedSongMsg.empty())
            runVodSongHead();
    }
}

// A source that answers at once (an error for a gift it does not know) would otherwise start
// the next gift from inside this call, once per queued gift: the loop here takes those turns.
void LiveDisplayQueues::startGiftAnimation()
{
    // A nested call arrives through dropGiftHead while a request is being made. It leaves a mark
    // and returns, so the stack does not grow with the number of failing gifts.
    if (m_startingGift) {
        m_startGiftAgain = true;
        return;
    }
    m_startingGift = true;
    do {
        // Cleared before the request, so that a mark set during it is still seen by the loop
        // condition.
        m_startGiftAgain = false;
        if (!m_sendGiftMsg.empty())
            requestGiftFrames();
    } while (m_startGiftAgain);
    m_startingGift = false;
}

void LiveDisplayQueues::requestGiftFrames()
{
    // Each callback keeps its own number. If request 7 times out, dropGiftHead makes the counter 8
    // and the next request makes it 9, so a late answer to 7 matches nothing.
    const unsigned request = ++m_giftRequest;
    const ReceivedGift& head = m_sendGiftMsg.front();
    // Set before the source is asked, because an answer given inside that call must find the
    // time-out in order to cancel it.
    RunLoop::main().performAfter(kGiftAnswerTimeout, this, "giftAnswerTimeout", [weak = weak_from_this(), request] {
        auto self = weak.lock();
        if (!self || request != self->m_giftRequest)
            return;
        Log::write("gift frames did not come in time");
        self->dropGiftHead();
    });
    if (!m_giftFrames) {
        dropGiftHead();
        return;
    }
    // The source may answer at once and remove the head, so `head` must not be used after this
    // call.
    m_giftFrames(
        head.giftID, head.giftCount,
        [weak = weak_from_this(), request](const GiftFrames& frames) {
            if (auto self = weak.lock())
                self->playGift(request, frames);
        },
        [weak = weak_from_this(), request](const std::string& message) {
            auto self = weak.lock();
            if (!self || request != self->m_giftRequest)
                return;
            Log::write(message);
            self->dropGiftHead();
        });
}

void LiveDisplayQueues::playGift(unsigned request, const GiftFrames& frames)
{
    if (request != m_giftRequest)
        return;
    // The answer is in: the time-out no longer applies, and a late second answer is ignored.
    ++m_giftRequest;
    RunLoop::main().cancelPerforms(this, "giftAnswerTimeout");
    if (frames.empty()) {
        dropGiftHead();
        return;
    }
    // The gift stays at the front while it plays; from here the queue moves on only when `done` is
    // called.
    const ReceivedGift& head = m_sendGiftMsg.front();
    UIView& layer = m_giftLayer ? *m_giftLayer : *m_overLayer;
    auto done = [weak = weak_from_this()](std::shared_ptr<UIView> container) {
        if (auto self = weak.lock())
            self->giftAnimationDidStopWithUIView(container);
    };
    if (frames.size() == 1)
        CommonAnimation::performSingleGiftAnimationWithSuperView(layer, frames, head.giftCount, head.sendName, done);
    else
        CommonAnimation::performMultipleleGiftAnimationWithSuperView(layer, frames, head.giftCount,
                                                                     head.sendName, done);
}

void LiveDisplayQueues::giftAnimationDidStopWithUIView(const std::shared_ptr<UIView>& view)
{
    // With no container there is nothing to shrink, so the next gift starts at once.
    if (!view) {
        dropGiftHead();
        return;
    }
    UIView::animateWithDuration(
        kGiftShrinkSeconds,
        [&] {
            view->setTransform(CGAffineTransformMakeScale(1.0, 0.1));
            view->setAlpha(0.1);
        },
        [weak = weak_from_this(), view](bool) {
            // The captured pointer keeps the view alive until here, and it is removed even if the
            // queues have gone.
            view->removeFromSuperview();
            if (auto self = weak.lock())
                self->dropGiftHead();
        });
}

void LiveDisplayQueues::dropGiftHead()
{
    // Makes any answer still due for this gift stale, such as a success arriving after an error.
    ++m_giftRequest;
    RunLoop::main().cancelPerforms(this, "giftAnswerTimeout");
    if (!m_sendGiftMsg.empty())
        m_sendGiftMsg.pop_front();
    if (!m_sendGiftMsg.empty())
        startGiftAnimation();
}
