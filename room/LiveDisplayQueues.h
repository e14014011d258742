#pragma once
#include "room/BroadcastMessage.h"
#include "room/GlobalGiftMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/UIView.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lumora {
class UIImage;
}

// A gift received in the room, waiting for its animation.
struct ReceivedGift {
    int giftID = 0;
    int giftCount = 0;
    std::string sendName;
};

// The room's four announcement queues over the video overlay, each first in, first out, one
// entry on screen per queue: broadcasts and site-wide gifts run through the top bar (8.8 s),
// fly-screen lines across the video (6.8 s), agreed songs fade in a box (3.0 s) and received
// gifts play their animation, then shrink away in 0.5 s. Short pauses between entries are
// delayed calls on the main loop. Main thread only.
class LiveDisplayQueues : public std::enable_shared_from_this<LiveDisplayQueues> {
public:
    using SystemMessage = std::variant<BroadcastMessage, GlobalGiftMessage>;
    using GiftFrames = std::vector<std::shared_ptr<lumora::UIImage>>;
    // Asks for a gift's animation frames (shaped like the gift manager's download): calls
    // `success` with the frames or `error` with a text, on the main loop, or neither.
    using GiftFrameSource =
        std::function<void(int giftId, int giftCount, std::function<void(const GiftFrames&)> success,
                           std::function<void(const std::string&)> error)>;

    // A gift whose frames have not come after this long gives way to the next one.
    static constexpr lumora::Clock::Duration kGiftAnswerTimeout = std::chrono::seconds(10);
    // Gifts waiting behind the one on screen; past this the oldest waiting one is let go, so
    // that a flood neither grows without end nor keeps the room hours behind.
    static constexpr size_t kMostWaitingGifts = 50;

    // Adds the (hidden) top bar to `overLayerView`, the clear layer over the video.
    static std::shared_ptr<LiveDisplayQueues> create(std::shared_ptr<lumora::UIView> overLayerView,
                                                     GiftFrameSource giftFrames);
    ~LiveDisplayQueues();
    // Where the gift animations play, when not in the overlay itself.
    void setGiftLayer(std::shared_ptr<lumora::UIView> layer) { m_giftLayer = std::move(layer); }

    const std::shared_ptr<lumora::UIView>& m_broadBarView() const { return m_broadBar; }
    const std::deque<SystemMessage>& arrSystemMsg() const { return m_systemMsg; }
    const std::deque<BroadcastMessage>& arrFlyScreenMsg() const { return m_flyScreenMsg; }
    const std::deque<std::string>& arrVodedSongMsg() const { return m_vodedSongMsg; }
    const std::deque<ReceivedGift>& arrSendGiftMsg() const { return m_sendGiftMsg; }

    // Each append starts its queue when the queue was idle; otherwise the entry waits its turn.
    void addSystemMessage(SystemMessage message);
    void addFlyScreenMessage(BroadcastMessage message);
    void addVodedSongMessage(std::string text);
    void addSendGiftMessage(ReceivedGift gift);

private:
    LiveDisplayQueues(std::shared_ptr<lumora::UIView> overLayerView, GiftFrameSource giftFrames);
    void startBroadcastMessage();
    void startFlyScreenMessage();
    void startVodSongMessage();
    void startGiftAnimation();
    void runBroadcastHead();
    void runFlyScreen(std::shared_ptr<lumora::UIView> line);
    void runVodSongHead();
    void animationFinished(const std::string& animationID);
    void requestGiftFrames();
    void playGift(unsigned request, const GiftFrames& frames);
    void giftAnimationDidStopWithUIView(const std::shared_ptr<lumora::UIView>& view);
    void dropGiftHead();
    lumora::UIView::DidStop didStop();

    std::shared_ptr<lumora::UIView> m_overLayer;
    std::shared_ptr<lumora::UIView> m_giftLayer;
    std::shared_ptr<lumora::UIView> m_broadBar;
    GiftFrameSource m_giftFrames;
    std::deque<SystemMessage> m_systemMsg;
    std::deque<BroadcastMessage> m_flyScreenMsg;
    std::deque<std::string> m_vodedSongMsg;
    std::deque<ReceivedGift> m_sendGiftMsg;
    // The gift request being waited for; an answer to an older one is dropped.
    unsigned m_giftRequest = 0;
    bool m_startingGift = false;
    bool m_startGiftAgain = false;
};
