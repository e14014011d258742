#pragma once
#include "room/LiveContestControls.h"
#include "room/LiveDisplayQueues.h"
#include "room/LiveLoadingView.h"
#include "room/LivePlaybackControl.h"
#include "room/LivePlaybackHost.h"
#include "room/LiveRoomScreenHost.h"
#include "room/LiveRoomViews.h"
#include "room/LiveTabView.h"
#include "room/RoomBottomBar.h"

#include <memory>

class LiveNotLoginView;

// The room's real views: the black video area with the player's picture, the loading view over
// it and the clear layer over both that takes taps and holds the announcement queues and the
// gift animations; under the video the tabs with the chat pages and the lists; the bottom bar;
// the contest's badge; the login and seat overlays when they are asked for. Made when the
// room's view loads, so that the chat pages' web engine starts while the room's information is
// still on its way.
class LiveRoomScreenViews : public LiveRoomViews,
                            public LivePlaybackHost,
                            public LiveContestHost,
                            public std::enable_shared_from_this<LiveRoomScreenViews> {
public:
    static constexpr int kLoadingViewTag = 9997;
    static constexpr lumora::CGFloat kVideoHeight = 240;
    // The top of the row of controls along the video's foot: the star count, follow and song.
    static constexpr lumora::CGFloat kControlRowTop = 210;
    static constexpr double kOverlaySlideSeconds = 0.4;

    // Builds the views for a screen of the main screen's size; the pages of the tabs start at once.
    static std::shared_ptr<LiveRoomScreenViews> create(std::weak_ptr<LiveRoomScreenHost> host,
                                                       const std::string& roomId, const std::string& starId,
                                                       LivePlaybackControl::PlayerFactory makePlayer = RoomLivePlayer::make);
    ~LiveRoomScreenViews() override;

    const std::shared_ptr<LivePlaybackControl>& playback() const { return m_playback; }
    const std::shared_ptr<LiveLoadingView>& playerLoadingView() const { return m_loadingView; }
    const std::shared_ptr<lumora::UIView>& overLayerView() const { return m_overLayerView; }
    const std::shared_ptr<lumora::UIView>& giftLayerView() const { return m_giftLayerView; }
    const std::shared_ptr<LiveDisplayQueues>& displayQueues() const { return m_queues; }
    const std::shared_ptr<LiveTabView>& tabView() const { return m_tabView; }
    const std::shared_ptr<RoomBottomBar>& bottomBar() const { return m_bottomBar; }
    const std::shared_ptr<LiveContestControls>& contest() const { return m_contest; }

    // LiveRoomViews
    void loadInto(const std::shared_ptr<lumora::UIView>& roomView) override;
    void raiseGiftLayer() override;
    void loadWebRequest() override;
    std::vector<std::weak_ptr<LumoraChatView>> chatPages() const override;
    void loadChatMsg(bool isPublic, const std::string& message) override;
    void showPublicChat() override;
    void showChatPage(bool isPrivate) override;
    void changeRoom(const std::string& roomId, const std::string& starId) override;
    void updateAudienceNum(int32_t count) override;
    void updateAudienceData() override;
    void startLoading(const std::string& text) override;
    void setLoadingText(const std::string& text) override;
    void updatePrivaterName(const std::string& nickName) override;
    void updateGetStarNumber(int32_t count) override;
    void clearTextViewData() override;
    void selectedPrivateMsgBtn(bool isPrivate) override;
    void showBottomView(bool show) override;
    std::optional<double> bottomBarTop() const override;
    void liveBottomViewIsActing(bool acting) override;
    void startSendStarAnimation() override;
    void showNotLoginView() override;
    void showNotLoginViewAtOnce() override;
    void appendSystemMessage(const BroadcastMessage& message) override;
    void appendSystemMessage(const GlobalGiftMessage& message) override;
    void appendFlyScreenMessage(const BroadcastMessage& message) override;
    void appendVodSongMessage(const std::string& text) override;
    void appendGiftMessage(const nlohmann::json& content) override;
    void prefetchImage(const std::string& url) override;
    void updateRushSeat(const nlohmann::json& message) override;
    void updateContestVotes(int32_t totalVotes, const nlohmann::json& matchZoneRank) override;
    void progressStarDreamWithInfo(const nlohmann::json& startDreamInfo, const StarInfo& star) override;
    void clickVoteButton() override;
    void stopVotesTimer() override;
    void startPlay(int streamType, const std::string& url) override;
    void stopPlay() override;
    void destroyPlayer() override;
    void setEnableVideo(bool enable) override;
    void setOnlyAudio(bool onlyAudio) override;

    // LivePlaybackHost
    void setLoadingTip(const std::string& text) override;
    void dismissStatus() override;
    void streamDidOpen() override;
    bool isActing() const override;
    void hideAllActions() override;
    // The seat overlay over the whole room, its bars sliding in.
    void showRushSeat(bool isLiving) override;

    // LiveContestHost
    void hideVoteButton(bool hide) override;
    void startSendVoteAnimation() override;
    void updateVotesWithNumber(int32_t votes) override;

private:
    // The overlay over the whole room, the room as its delegate; null once the room view is gone.
    std::shared_ptr<LiveNotLoginView> addNotLoginView();
    explicit LiveRoomScreenViews(std::weak_ptr<LiveRoomScreenHost> host) : m_host(std::move(host)) {}
    void build(const std::string& roomId, const std::string& starId, LivePlaybackControl::PlayerFactory makePlayer);

    std::weak_ptr<LiveRoomScreenHost> m_host;
    std::weak_ptr<lumora::UIView> m_roomView;
    std::shared_ptr<LivePlaybackControl> m_playback;
    std::shared_ptr<LiveLoadingView> m_loadingView;
    std::shared_ptr<lumora::UIView> m_overLayerView;
    // The gift animations' own layer over the video, above the room's controls; it takes no
    // touches, so that the controls under it still work.
    std::shared_ptr<lumora::UIView> m_giftLayerView;
    std::shared_ptr<LiveDisplayQueues> m_queues;
    std::shared_ptr<LiveTabView> m_tabView;
    std::shared_ptr<RoomBottomBar> m_bottomBar;
    std::shared_ptr<LiveContestControls> m_contest;
};
