#pragma once
#include "gifts/QivGiftView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "room/LiveChatSession.h"
#include "room/LiveDisplayQueues.h"
#include "room/LiveLoadingView.h"
#include "room/LivePlaybackControl.h"
#include "room/LivePlaybackHost.h"
#include "room/StarLiveRushSeatViewDelegate.h"
#include "service/HttpResponseParseResultDelegate.h"
#include "service/StarInfo.h"
#include "shell/ui/LiveNotLoginViewDelegate.h"
#include "showroom/QivChatView.h"
#include "showroom/QivLivingStarBottomView.h"

#include <memory>
#include <string>
#include <vector>

class LiveInfo;

// The show room, presented full screen over the screen that opened it: the programme's stream
// over a video area, the chat page and the fans ranking below it, the bottom bar with the gift
// panel, gift animations over the video and the seat bar. It asks for the room's information (a
// visitor first asks for an identity), enters the room's chat, acts on six kinds of chat lines
// and leaves once, dismissing itself.
class QivLivingStarViewController : public lumora::UIViewController,
                                    public LiveChatSessionDelegate,
                                    public HttpResponseParseResultDelegate,
                                    public LivePlaybackHost,
                                    public QivChatViewDelegate,
                                    public QivQivLivingStarBottomViewDelegagte,
                                    public LiveNotLoginViewDelegate,
                                    public StarLiveRushSeatViewDelegate,
                                    public lumora::UIAlertViewDelegate {
public:
    static constexpr lumora::CGFloat kVideoHeight = 180;
    static constexpr lumora::CGFloat kLoadingHeight = 240;
    static constexpr lumora::CGFloat kBottomBarHeight = 44;
    static constexpr int kPictureTag = 944;
    static constexpr int kLoadingViewTag = 945;
    static constexpr int kRushSeatTag = 2380;
    static constexpr double kMessageSeconds = 1.5;
    static constexpr double kSlideInSeconds = 0.4;
    static constexpr const char* kNetworkLostText = "网络不可用，请检查！";

    using PlayerFactory = LivePlaybackControl::PlayerFactory;
    // The show room's playback: its video area, its picture tag and `starLiving` as its on-air
    // flag; no end-of-show tips; a stream switch and a replay after an interruption say "重新连接".
    static RoomPlaybackRules playbackRules(bool* starLiving);

    QivLivingStarViewController() : QivLivingStarViewController(StarInfo{}) {}
    // initWithStarItem: the show's room and star, its title as the nickname.
    explicit QivLivingStarViewController(StarInfo item, PlayerFactory makePlayer = RoomLivePlayer::make);
    ~QivLivingStarViewController() override;

    const StarInfo& starItem() const { return m_curItem; }
    bool hasExited() const { return m_hasLeft; }
    bool isExitRoom() const { return m_isExitRoom; }
    bool starLiving() const { return m_starLiving; }
    bool isPauseVideo() const { return m_isPauseVideo; }
    const std::shared_ptr<LiveChatSession>& clientSocket() const { return m_clientSocket; }
    const std::shared_ptr<LivePlaybackControl>& playback() const { return m_playback; }
    const std::shared_ptr<lumora::UIView>& playBgView() const { return m_playback->playBgView(); }
    const std::shared_ptr<LiveLoadingView>& playerLoadingView() const { return m_playerLoadingView; }
    const std::shared_ptr<lumora::UIView>& overLayerView() const { return m_overLayerView; }
    const std::shared_ptr<QivChatView>& chatView() const { return m_chatView; }
    const std::shared_ptr<QivLivingStarBottomView>& bottomView() const { return m_bottomView; }
    const std::shared_ptr<LiveDisplayQueues>& giftQueue() const { return m_giftQueue; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void startRequestLive();
    void connectHost(const std::string& host, int port);
    // Leaves the room once and dismisses the screen with whatever it presents.
    void exitRoom() override;
    // Leaves the room's chat and enters it again, after a login.
    void resetLive() override;
    void loginReloadData();
    void loginBackAction() override;
    void login() override;
    void stopVideo(bool pause) override;
    void showMessage(const std::string& text);
    void showNotLoginView();
    // A finished tap on the video: closes the bottom bar's boards, or opens the seat bar.
    void tapGesture(lumora::UIGestureRecognizer* recognizer);

    // Service answers.
    void NetworkUnconnect(const std::string& text) override;
    void GetAssignVistorFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;
    void GetLiveFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;

    // The chat session.
    std::vector<uint8_t> chatSessionEnterPacket() override;
    void chatSessionHeartbeat() override;
    void chatSessionDidWrite(long tag) override;
    void chatSessionNetworkLost() override;

    // The six kinds of chat lines the show room acts on; every other kind is dropped.
    void handleSpeakLevel(const nlohmann::json& message) override;
    void handleGetChatMsg(const nlohmann::json& message) override;
    void handleGetGift(const nlohmann::json& message) override;
    void handleGetRushSeat(const nlohmann::json& message) override;
    void handleGetError(const nlohmann::json& message) override;
    void handleGetOther(const nlohmann::json& message) override;

    // The loading view over the video, and the tap on it, for the playback.
    void setLoadingTip(const std::string& text) override;
    void startLoading(const std::string& text) override;
    void dismissStatus() override;
    bool isActing() const override { return m_bottomView && m_bottomView->isActing(); }
    void hideAllActions() override;
    void showRushSeat(bool isLiving) override;

    // The chat area and the bottom bar.
    void QivChatViewDidChangePageAtIndex(QivChatView* chatView, int index) override;
    void QivLivingStarBottomViewTextViewDidSendText(QivLivingStarBottomView* bar, const std::string& text) override;
    void QivGiftViewActionSend(QivGiftView* giftView) override;
    void QivGiftViewActionCharge(QivGiftView* giftView) override;

    void alertViewClickedButtonAtIndex(lumora::UIAlertView*, int) override {}

private:
    std::shared_ptr<QivLivingStarViewController> self();
    void buildViews();
    void showAlertOnce(const std::string& text);
    void cancelRoomRequests();
    void loadWebChatMessage(const nlohmann::json& message);
    void startPlayback();
    void fullScreen();

    StarInfo m_curItem;
    LiveInfo& m_curLiveInfo;
    std::shared_ptr<LiveChatSession> m_clientSocket;
    std::shared_ptr<LivePlaybackControl> m_playback;
    std::shared_ptr<LiveLoadingView> m_playerLoadingView;
    std::shared_ptr<lumora::UIView> m_overLayerView;
    std::shared_ptr<QivChatView> m_chatView;
    std::shared_ptr<QivLivingStarBottomView> m_bottomView;
    std::shared_ptr<LiveDisplayQueues> m_giftQueue;
    std::shared_ptr<lumora::UIAlertView> m_alertView;
    bool m_starLiving = true;
    bool m_isPauseVideo = false;
    bool m_isExitRoom = false;
    bool m_hasLeft = false;
};
