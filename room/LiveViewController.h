#pragma once
#include "gifts/GiftReceiver.h"
#include "gifts/GiftViewDelegate.h"
#include "platform/foundation/Notification.h"
#include "platform/ui/ProgressHUDDelegate.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "room/AudienceInfo.h"
#include "room/ChatTargets.h"
#include "room/LiveChatSession.h"
#include "room/LiveRoomScreenHost.h"
#include "room/LiveRoomViews.h"
#include "room/NamePopupView.h"
#include "room/RoomChatDelegate.h"
#include "service/HttpResponseParseResultDelegate.h"
#include "service/StarInfo.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/StarIsLive.h"

#include <memory>
#include <string>
#include <vector>

class LiveInfo;
class LiveTabView;
class RoomChat;
class VodSongViewController;

// The live-room screen of one star, presented modally over the current screen: it asks for the
// room's information (a visitor first asks for an identity), enters the room's chat over its
// chat session, acts on every chat message and on the viewer's actions, and leaves once,
// dismissing itself.
class LiveViewController : public LMBaseViewController,
                           public LiveChatSessionDelegate,
                           public HttpResponseParseResultDelegate,
                           public LiveRoomScreenHost,
                           public RoomChatDelegate,
                           public GiftViewDelegate,
                           public NamePopupViewDelegate,
                           public LoginRefresh,
                           public lumora::UIAlertViewDelegate,
                           public lumora::ProgressHUDDelegate {
public:
    static constexpr const char* kNotLiveYetText = "该房间还没有直播";
    static constexpr const char* kLiveEndedText = "主播已经结束直播";
    static constexpr const char* kNetworkLostText = "网络不可用，请检查！";
    // Free-star syncs come this long after one that gave no time.
    static constexpr std::chrono::seconds kStarSyncRetry{540};
    // The free star is sent as a gift of this id, one at a time.
    static constexpr int32_t kFreeStarGiftId = 100000000;
    static constexpr double kPanelSlideSeconds = 0.4;

    // initWithStarItem:
    explicit LiveViewController(StarInfo item);
    ~LiveViewController() override;

    // The views and the player the room acts through, in place of the screen's own views; set
    // before the view loads.
    void setRoomViews(std::shared_ptr<LiveRoomViews> views) { m_views = std::move(views); }
    const std::shared_ptr<LiveRoomViews>& roomViews() const { return m_views; }

    const StarInfo& curItem() const { return m_curItem; }
    const std::vector<ChatTarget>& arrPrivateName() const;
    int curSelPrivateNameIndex() const;
    const std::shared_ptr<RoomChat>& roomChat() const { return m_chat; }
    int playStreamType() const { return m_playStreamType; }
    // The playback control says so once the stream has played in this screen.
    void setIsPlayed(bool played) { m_isPlayed = played; }
    bool isExitRoom() const { return m_isExitRoom; }
    // The room has left for good: it never enters again.
    bool hasLeft() const { return m_hasLeft; }
    const std::shared_ptr<LiveChatSession>& clientSocket() const { return m_clientSocket; }
    const std::shared_ptr<lumora::UILabel>& starNumLabel() const { return m_starNumLabel; }
    const std::shared_ptr<lumora::UIButton>& concernBtn() const { return m_concernBtn; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void startRequestLive();
    // Leaves the room and dismisses the screen, with whatever it presents; a second call does nothing.
    void exitRoom() override;
    void changeStarLive(StarInfo item);
    void showMessage(const std::string& text) override;
    void showStatusBar();
    void updateStarNumber(int32_t n);
    void connectHost(const std::string& host, int port);

    // Leaves the room on its chat and enters it again: after a login or a star change.
    void resetLive() override;
    // Login hooks.
    void login() override;
    void loginBackAction() override;
    void loginReloadData() override;
    void showNotLoginView() override;

    // Actions.
    void actionConcernBtn(lumora::UIButton* sender);
    // Asks whether the viewer follows the star and gives the follow button that look.
    void initConcernStatus();
    void clickSendStarButton() override;
    void clickSendGiftButton() override;
    // Opens the gift panel for the recipient (the star or a viewer).
    void showGiftUI(const GiftReceiver& recipient);
    void giftViewRecharge(bool hideStatusBar) override;
    void handleGiftShopShouldNotification(const lumora::Notification& notification);
    // The bottom bar's send action: a line to the selected target, public or private.
    void clickSendChatMessage(const std::string& text, bool isPublic) override;
    void clickSelectedNameButton() override;
    void clickOptionAtIndex(size_t index) override;
    void liveBottomViewIsActing(LiveBottomView* bar) override;
    void clickVoteButton() override;
    // The song-request screen slides in over the room; it closes itself.
    void actionSong(lumora::UIButton* sender);
    const std::shared_ptr<VodSongViewController>& vodVC() const { return m_vodVC; }

    // Service call results.
    void NetworkUnconnect(const std::string& text) override;
    void GetAssignVistorFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;
    void GetLiveFinish(int32_t status, const std::string& desc, const nlohmann::json& dic) override;
    void GetStarFinish(int32_t status, const std::string& desc, int32_t* num, int32_t* sync) override;
    void GetRoomAudienceNumberFinish(int32_t status, const std::string& desc, int32_t* num) override;
    void SendGiftFinish(int32_t status, const std::string& desc) override;
    void KickoutRoomFinish(int32_t status, const std::string& desc) override;

    // The room's views: tabs, the stream, the pages' and the audience's requests.
    void streamDidOpen() override { m_isPlayed = true; }
    StarInfo roomStar() const override { return m_curItem; }
    void showBottomView(bool show) override;
    void LiveTabViewDidSelectedAtIndex(LiveTabView* tabView, int index) override;
    void sendChatMsgToAudience(const AudienceInfo& audience) override;
    void sendGiftToAudience(const AudienceInfo& audience) override;
    void banAudienceSpeak(const AudienceInfo& audience) override;
    void kickoutAudience(const AudienceInfo& audience) override;
    // A user's profile page; the star's own without a user.
    void lookAudienceInfo(const AudienceInfo& audience) override;
    void lookAudienceInfo(const AudienceInfo* audience) override;
    void showWarningView(const AudienceInfo& audience) override;
    void presentModalViewController(std::shared_ptr<lumora::UIViewController> screen, bool animated) override;

    // The room's chat.
    void sendPublicChatPacket(const std::vector<uint8_t>& packet) override;
    void loadWebChatMessage(bool isPublic, const std::string& message) override;
    void clearTextViewData() override;
    void updatePrivaterName(const std::string& name) override;
    void selectedPrivateMsgBtn(bool isPrivate) override;
    void clickPrivateMsgButton(bool showPrivate) override;
    void showChatTargets(const ChatTargets& targets) override;
    void selectPrivateName(const std::string& name, int row) override;

    // The chat session.
    std::vector<uint8_t> chatSessionEnterPacket() override;
    void chatSessionHeartbeat() override;
    void chatSessionDidWrite(long tag) override;
    void chatSessionNetworkLost() override;

    // Chat messages.
    void handleGetBroadcast(const nlohmann::json& message) override;
    void handleSpeakLevel(const nlohmann::json& message) override;
    void handleGetStar(const nlohmann::json& message) override;
    void handleGetChatMsg(const nlohmann::json& message) override;
    void handleGetGift(const nlohmann::json& message) override;
    void handleGetGlobalGift(const nlohmann::json& message) override;
    void handleGetFlyScreen(const nlohmann::json& message) override;
    void handleGetRushSeat(const nlohmann::json& message) override;
    void handleGetWinning(const nlohmann::json& message) override;
    void handleGetVote(const nlohmann::json& message) override;
    bool respondsToHandleGetVote() const override { return true; }
    void handleGetAgreeVod(const nlohmann::json& message) override;
    void handleGetKicking(const nlohmann::json& message) override;
    void handleGetClosedRoom(const nlohmann::json& message) override;
    void handleGetError(const nlohmann::json& message) override;
    void handleGetSealedNumber(const nlohmann::json& message) override;
    void handleGetOther(const nlohmann::json& message) override;

    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    void hudWasHidden(lumora::ProgressHUD* hud) override;

private:
    std::shared_ptr<LiveViewController> self();
    template <class F>
    void withViews(F&& f)
    {
        if (m_views)
            f(*m_views);
    }
    void buildControls(lumora::UIView& root);
    void openProfile(const std::string& userId);
    // An option board's screen, presented over the room; the boards close once it is up.
    void presentOption(const std::shared_ptr<lumora::UIViewController>& screen);
    void setConcernLook(bool following);
    void cancelRoomRequests();
    void showAlertOnce(const std::string& text);
    // A message after which the room leaves, once it has been read.
    void showLeavingMessage(const std::string& text);
    void loadWebChatMessage(bool isPublic, const nlohmann::json& message);
    void chooseStream();
    void releaseLiveInfo();

    StarInfo m_curItem;
    std::shared_ptr<LiveRoomViews> m_views;
    std::shared_ptr<RoomChat> m_chat;
    LiveInfo& m_curLiveInfo;
    std::shared_ptr<LiveChatSession> m_clientSocket;
    std::shared_ptr<lumora::UILabel> m_starNumLabel;
    std::shared_ptr<lumora::UIButton> m_concernBtn;
    std::shared_ptr<lumora::UIAlertView> m_alertView;
    std::shared_ptr<VodSongViewController> m_vodVC; // the song screen opened last
    int m_playStreamType = 0;
    bool m_isPlayed = false;
    bool m_isExitRoom = false;
    bool m_hasLeft = false;
    bool m_syncStarTiming = false;
    bool m_isConcernLoading = false;
    // The status bar is hidden whenever the screen comes on display.
    bool m_isHideStatusBar = true;
};
