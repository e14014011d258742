#pragma once
#include "platform/ui/UILabel.h"
#include "room/RushSeatOverlay.h"
#include "room/QivQivLivingStarBottomViewDelegagte.h"
#include "room/StarLiveRushSeatViewDelegate.h"

#include <memory>

// The show room's seat bar: five seats, a slim top bar with the star's name, the viewer count,
// an exit button and the button that stops and restarts the video. The show room lays it over
// itself (tag 2380) when the video is tapped and passes it the seat changes of its chat.
class StarLiveRushSeatView : public RushSeatOverlay {
public:
    static constexpr int kSeats = 5;
    static constexpr const char* kStopVideoPicture = "VARuz_ADA_Vavazu.bundle/lumoraqiv/starlivestopvideo";
    static constexpr const char* kStartVideoPicture = "VARuz_ADA_Vavazu.bundle/lumoraqiv/starlivestartvideo";

    static std::shared_ptr<StarLiveRushSeatView> initWithFrame(const lumora::CGRect& frame);
    // `paused`: the room shows only the sound now.
    static std::shared_ptr<StarLiveRushSeatView> initWithFrame(const lumora::CGRect& frame, bool paused);
    using RushSeatOverlay::RushSeatOverlay; // use initWithFrame, which also builds the bar

    // The show's star, whether it is live, and the room (not retained); asks the viewer count
    // and then the seats.
    void updateData(const StarInfo& star, bool isLiving, std::weak_ptr<StarLiveRushSeatViewDelegate> delegate);
    // Stores the flag only: the button shows the state it was built or last tapped with.
    void setIsPauseVideo(bool paused) { m_isPauseVideo = paused; }
    bool isPauseVideo() const { return m_isPauseVideo; }
    // Who opens the recharge hub (not retained).
    void setDelegate(std::weak_ptr<QivQivLivingStarBottomViewDelegagte> delegate) { m_rechargeDelegate = std::move(delegate); }

    void startAsyncRequestViewerCount();
    // The count shows only when it is above 0.
    void setTitleInfo(const std::string& nickName, int32_t viewCount);

    void actionExit(lumora::UIButton* sender);
    void actionStopvideo(lumora::UIButton* sender);

    lumora::UILabel& inviteNameLabel() const { return *m_inviteNameLabel; }
    lumora::UILabel& onlineNumberLabel() const { return *m_onlineNumberLabel; }
    lumora::UIButton& stopVideoBtn() const { return *m_stopVideoBtn; }

protected:
    const SeatLook& seatLook() const override;
    lumora::CGRect emptySeatFrame(int slot) const override;
    lumora::CGRect seatButtonFrame(const lumora::CGRect& seat) const override;
    lumora::CGRect holderPhotoFrame(const lumora::CGRect& seat) const override;
    lumora::CGRect holderNameFrame(const lumora::CGRect& seat) const override;
    void seatBought(uint32_t coins) override;
    void rechargeAfterLowBalance() override;
    void reloadAfterLogin() override { startAsyncRequestViewerCount(); }
    std::shared_ptr<RushSeatRoomDelegate> roomDelegate() const override { return m_delegate.lock(); }

private:
    std::shared_ptr<StarLiveRushSeatView> self();
    void configSubView();
    void buildTopBar();
    void buildBottomBar();
    void showVideoState();

    float m_height = 0;  // extra seat-row offset of the 4-inch screen
    int32_t m_startY = 0;
    bool m_isPauseVideo = false;
    std::weak_ptr<StarLiveRushSeatViewDelegate> m_delegate;
    std::weak_ptr<QivQivLivingStarBottomViewDelegagte> m_rechargeDelegate;
    std::shared_ptr<lumora::UILabel> m_inviteNameLabel;
    std::shared_ptr<lumora::UILabel> m_onlineNumberLabel;
    std::shared_ptr<lumora::UIButton> m_stopVideoBtn;
};
