#pragma once
#include "room/BroadcastMessage.h"
#include "room/GlobalGiftMessage.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {
class UIView;
}
class LumoraChatView;
class StarInfo;

// What the room's screen and its message handlers ask of the views and the player around the
// video: the chat pages and tabs, the loading view, the bottom bar, the display queues and the
// playback control. The screen owns one; every call is made on the main thread.
class LiveRoomViews {
public:
    virtual ~LiveRoomViews() = default;

    // Lays the views into the room's view as it loads, under the screen's own controls.
    virtual void loadInto(const std::shared_ptr<lumora::UIView>& roomView) {}
    // Once the screen's controls are in: the gift animations play over them.
    virtual void raiseGiftLayer() {}

    // Chat pages and tabs.
    virtual void loadWebRequest() = 0; // both chat pages start loading
    // The pages whose prompts the room acts on.
    virtual std::vector<std::weak_ptr<LumoraChatView>> chatPages() const { return {}; }
    // A received message, as compact JSON, for the public page or the private one.
    virtual void loadChatMsg(bool isPublic, const std::string& message) = 0;
    // The public page shows and the bottom bar sends in public.
    virtual void showPublicChat() = 0;
    // The tabs move to the private page (YES) or the public one.
    virtual void showChatPage(bool isPrivate) {}
    // The tabs' lists follow another room and star.
    virtual void changeRoom(const std::string& roomId, const std::string& starId) = 0;
    virtual void updateAudienceNum(int32_t count) = 0;
    // The audience page reloads when it is showing.
    virtual void updateAudienceData() = 0;

    // Loading view over the video.
    virtual void startLoading(const std::string& text) = 0;
    virtual void setLoadingText(const std::string& text) = 0;

    // Bottom bar.
    virtual void updatePrivaterName(const std::string& nickName) = 0;
    virtual void updateGetStarNumber(int32_t count) = 0;
    virtual void clearTextViewData() = 0;
    virtual void selectedPrivateMsgBtn(bool isPrivate) {}
    virtual void showBottomView(bool show) {}
    // The bar's top edge in the room's view, where it is now (raised over a board or the keyboard).
    virtual std::optional<double> bottomBarTop() const { return std::nullopt; }
    // While one of the bar's boards is up, the pages take no touches.
    virtual void liveBottomViewIsActing(bool acting) {}
    virtual void hideAllActions() {}
    virtual void startSendStarAnimation() {}

    // The bar at the bottom that offers a visitor to log in, sliding in; or there at once.
    virtual void showNotLoginView() {}
    virtual void showNotLoginViewAtOnce() {}

    // Display queues: each item waits for its turn on the bar, the fly screen, the agreed-song
    // banner or the gift animation.
    virtual void appendSystemMessage(const BroadcastMessage& message) = 0;
    virtual void appendSystemMessage(const GlobalGiftMessage& message) = 0;
    virtual void appendFlyScreenMessage(const BroadcastMessage& message) = 0;
    virtual void appendVodSongMessage(const std::string& text) = 0;
    // The `content` of a received gift.
    virtual void appendGiftMessage(const nlohmann::json& content) = 0;
    // A picture the bar or the fly screen will show soon, fetched into the image cache.
    virtual void prefetchImage(const std::string& url) = 0;

    // Overlays: the rush-seat view when it is open; the contest badge and its observers.
    virtual void updateRushSeat(const nlohmann::json& message) = 0;
    virtual void updateContestVotes(int32_t totalVotes, const nlohmann::json& matchZoneRank) = 0;
    // The contest: its state from the room information, the bar's vote button, and leaving.
    virtual void progressStarDreamWithInfo(const nlohmann::json& startDreamInfo, const StarInfo& star) {}
    virtual void clickVoteButton() {}
    virtual void stopVotesTimer() {}

    // Playback: streamType 1 is the low stream, 2 the high one.
    virtual void startPlay(int streamType, const std::string& url) = 0;
    virtual void stopPlay() = 0;
    virtual void destroyPlayer() = 0;
    virtual void setEnableVideo(bool enable) {}
    virtual void setOnlyAudio(bool onlyAudio) {}
};
