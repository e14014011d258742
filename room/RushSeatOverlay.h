#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizerDelegate.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "platform/ui/UIView.h"
#include "room/RushSeatInfo.h"
#include "room/RushSeatRoomDelegate.h"
#include "service/PaidSend.h"
#include "service/StarInfo.h"
#include "shell/ui/LiveNotLoginViewDelegate.h"
#include "shell/ui/LoginRefresh.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The seat sale that the live room's overlay and the show room's seat bar share: a top bar and a
// bottom bar over the room, a row of paid seats in the bottom bar (a picture for an empty seat,
// the holder's photo and name for a held one, a button under each), the ticket dialog that sends
// a bid, the seat list from the service and the seat changes the room's chat pushes. A tap on the
// video area slides the bars out and removes the overlay. Main thread only.
class RushSeatOverlay : public lumora::UIView,
                        public lumora::UITextFieldDelegate,
                        public lumora::UIAlertViewDelegate,
                        public lumora::UIGestureRecognizerDelegate,
                        public LiveNotLoginViewDelegate,
                        public LoginRefresh {
public:
    static constexpr int kViewTag = 2380; // the overlay in the room's view
    static constexpr int kEmptySeatTag = 3300;
    static constexpr int kHolderPhotoTag = 3400;
    static constexpr int kHolderNameTag = 3500;
    static constexpr int kSeatButtonTag = 7788;
    static constexpr int kTicketDialogTag = 4477;
    static constexpr int kTicketFieldTag = 4455;
    static constexpr int kConfirmTicketsTag = 4466;
    static constexpr int kLowBalanceAlertTag = 2001;
    static constexpr double kSlideSeconds = 0.4;
    static constexpr double kFlipSeconds = 1.5;
    static constexpr double kDialogMoveSeconds = 0.25;
    static constexpr double kDialogFadeSeconds = 0.3;
    static constexpr double kDialogRise = 80;
    static constexpr const char* kNotLiveText = "房间暂未直播，无法抢座！";
    static constexpr const char* kShortOfCoins = "你当前星币不足。";
    static constexpr const char* kLowBalanceTitle = "您的星币不足，请先充值";
    static constexpr const char* kGrabSeatEvent = "liveroom_grabseat";

    using UIView::UIView; // build with the subclass's initWithFrame

    const std::vector<RushSeatSlot>& arrSeat() const { return m_arrSeat; }
    uint32_t leastStarCount() const { return m_leastStarCount; }
    int32_t currentSeatId() const { return m_currentSeatId; }
    const StarInfo& curItem() const { return m_curItem; }
    bool isLiving() const { return m_isLiving; }
    const std::shared_ptr<lumora::UIView>& m_topBarView() const { return m_topBar; }
    const std::shared_ptr<lumora::UIView>& m_bottomBarView() const { return m_bottomBar; }
    // The ticket dialog while it is open.
    const std::shared_ptr<lumora::UIView>& m_containerView() const { return m_container; }

    // A seat change pushed on the room's chat (the whole message).
    void updateSeatWithDictionary(const nlohmann::json& message);
    void startAsyncRequestGetSeat();

    void clickRushSeat(lumora::UIButton* sender);
    void actionAddTickets(lumora::UIButton* sender);
    void actionConfirmTickets(lumora::UIButton* sender);
    void actionCancelTickets(lumora::UIButton* sender);
    void dismissCenterView();
    void showMessage(const std::string& text);

    // Logins the overlay asked for.
    void login() override;
    void loginBackAction() override;
    void loginReloadData() override;

    bool textFieldShouldReturn(lumora::UITextField* textField) override { return true; }
    void textFieldDidBeginEditing(lumora::UITextField* textField) override;
    void textFieldDidEndEditing(lumora::UITextField* textField) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;
    bool gestureRecognizerShouldReceiveTouch(lumora::UIGestureRecognizer* recognizer, lumora::UITouch* touch) override;

protected:
    // What differs between the two rooms' seats.
    struct SeatLook {
        int count;
        const char* emptySeat;
        const char* buttonNormal;
        const char* buttonHighlighted;
    };
    virtual const SeatLook& seatLook() const = 0;
    // The empty seat of a slot where it is set up, in the bottom bar.
    virtual lumora::CGRect emptySeatFrame(int slot) const = 0;
    virtual lumora::CGRect seatButtonFrame(const lumora::CGRect& seat) const = 0;
    virtual lumora::CGRect holderPhotoFrame(const lumora::CGRect& seat) const = 0;
    virtual lumora::CGRect holderNameFrame(const lumora::CGRect& seat) const = 0;
    virtual void styleHolderPhoto(lumora::UIImageView& photo) const {}
    // A bid the service accepted, of that many coins.
    virtual void seatBought(uint32_t coins) = 0;
    // "马上充值" of the low-balance alert.
    virtual void rechargeAfterLowBalance() = 0;
    // What a successful login reloads before the room is entered again.
    virtual void reloadAfterLogin() = 0;
    virtual std::shared_ptr<RushSeatRoomDelegate> roomDelegate() const = 0;

    // Keeps the room's star and whether it is live.
    void setRoom(const StarInfo& star, bool isLiving);
    // The black bottom bar from `top` down, its panel picture under a header picture on the
    // 4-inch screen and alone over the whole bar on the others.
    void addBottomBar(lumora::CGFloat top, const char* tallHeader, const char* panel);
    // The empty seats and their buttons, in the bottom bar; the tap that closes the overlay.
    void addSeats();
    // Slides the bars out and removes the overlay.
    void closeOverlay();

    std::shared_ptr<lumora::UIView> m_topBar;
    std::shared_ptr<lumora::UIView> m_bottomBar;

private:
    std::shared_ptr<RushSeatOverlay> self();
    void seatListArrived(const std::optional<std::string>& text);
    void updateRushSeatViews();
    // The holder's photo and name views of the slot, made in place of its empty seat.
    std::shared_ptr<lumora::UIImageView> showHolderViews(int slot);
    void showEmptySeat(int slot);
    void flipSeat(int slot, const std::string& userLogo, const std::string& nickName);
    void createSelectionView();
    void startAsyncRequestRushSeat(int32_t seatId, uint32_t cost);
    // What became of a bid: its answer, or the watch of a lost one and what it told.
    void bidUpdated(const PaidSend::Update& update, uint32_t coins);
    void bidAnswered(const std::optional<std::string>& text, const std::optional<lumora::Error>& error, uint32_t coins);
    // The dialog's confirm button: off, and drawn so, while a bid is out.
    void offerBid(bool offered);
    // The service took a bid of that many coins: the dialog closes.
    void bidTaken(uint32_t coins);
    void endTicketEditing();
    lumora::UITextField* ticketField() const;
    lumora::CGPoint dialogHome() const;
    void tapped(lumora::UIGestureRecognizer* recognizer);

    std::vector<RushSeatSlot> m_arrSeat;
    uint32_t m_leastStarCount = 1;
    StarInfo m_curItem;
    bool m_isLiving = false;
    int32_t m_currentSeatId = 0;
    std::shared_ptr<lumora::UIView> m_container;
};
