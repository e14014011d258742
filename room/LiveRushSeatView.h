#pragma once
#include <functional>
#include "gifts/GiftRechargeDelegate.h"
#include "platform/ui/UILabel.h"
#include "room/LiveRushSeatViewDelegate.h"
#include "room/RushSeatOverlay.h"

#include <memory>
#include <string>

// The live room's seat overlay: four seats, a top bar with the star's name and level, an exit
// button and the button that subscribes to the star's start-of-show notices. The room lays it
// over itself (tag 2380) when the video is tapped and passes it the seat changes of its chat.
class LiveRushSeatView : public RushSeatOverlay {
public:
    static constexpr int kSeats = 4;
    static constexpr const char* kHintShownKey = "hadLiveRoom_subscribeFirstBoot";
    static constexpr const char* kSubscribedPicture = "VARuz_ADA_Vavazu.bundle/lumora_push_concernviewbtnp.png";
    static constexpr const char* kUnsubscribedPicture = "VARuz_ADA_Vavazu.bundle/lumora_push_concernviewbtnn.png";
    static constexpr const char* kSubscriptionsScreen = "subscribeViewController";

    // The room passes its own view's frame.
    static std::shared_ptr<LiveRushSeatView> initWithFrame(const lumora::CGRect& frame);
    using RushSeatOverlay::RushSeatOverlay; // use initWithFrame, which also builds the overlay

    // The room's star, whether it is live, and the room (not retained); loads the star's summary
    // and then the seats.
    void updateData(const StarInfo& star, bool isLiving, std::weak_ptr<LiveRushSeatViewDelegate> delegate);
    void setM_recharge_delegate(std::weak_ptr<GiftRechargeDelegate> delegate) { m_recharge_delegate = std::move(delegate); }

    void startAsyncRequestStarInfo();
    // "name (second)" centred with the level badge before it.
    void setTitleInfo(const std::string& name, const std::string& second);
    void setSubcribeStatus(bool subscribed);

    void actionExit(lumora::UIButton* sender);
    void actionName(lumora::UIButton* sender);
    void actionNotiBtn(lumora::UIButton* sender);
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

    // Called once, when the overlay leaves the room.
    std::function<void()> onRemoved;
    void willMoveToSuperview(lumora::UIView* newSuperview) override;

    lumora::UIImageView& rankImgView() const { return *m_rankImgView; }
    lumora::UILabel& nickNameLabel() const { return *m_nickNameLabel; }
    lumora::UIButton& notiBtn() const { return *m_notiBtn; }

protected:
    const SeatLook& seatLook() const override;
    lumora::CGRect emptySeatFrame(int slot) const override;
    lumora::CGRect seatButtonFrame(const lumora::CGRect& seat) const override;
    lumora::CGRect holderPhotoFrame(const lumora::CGRect& seat) const override;
    lumora::CGRect holderNameFrame(const lumora::CGRect& seat) const override;
    void styleHolderPhoto(lumora::UIImageView& photo) const override;
    void seatBought(uint32_t coins) override;
    void rechargeAfterLowBalance() override;
    void reloadAfterLogin() override { startAsyncRequestStarInfo(); }
    std::shared_ptr<RushSeatRoomDelegate> roomDelegate() const override { return m_delegate.lock(); }

private:
    std::shared_ptr<LiveRushSeatView> self();
    void build();
    void buildTopBar();
    void buildBottomBar();
    void addSubscribeHint();
    void starInfoArrived(const std::optional<std::string>& text);
    void subscribe();
    void unsubscribe();

    std::weak_ptr<LiveRushSeatViewDelegate> m_delegate;
    std::weak_ptr<GiftRechargeDelegate> m_recharge_delegate;
    std::shared_ptr<lumora::UIImageView> m_rankImgView;
    std::shared_ptr<lumora::UILabel> m_nickNameLabel;
    std::shared_ptr<lumora::UIButton> m_notiBtn;
    lumora::CGFloat m_seatRowY = 0;
};
