#pragma once
#include "gifts/GiftInfo.h"
#include "gifts/GiftReceiver.h"
#include "gifts/GiftRechargeDelegate.h"
#include "gifts/GiftScrollView.h"
#include "gifts/GiftViewDelegate.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "shell/ui/LiveNotLoginViewDelegate.h"
#include "shell/ui/LoginRefresh.h"

#include <memory>
#include <string>
#include <vector>

// The live room's gift panel, laid over the whole room: the shop and storage pages, a balance
// bar with the switch between them, and a send bar with the count and receiver pickers and the
// send button. A visitor is asked to log in first; the panel closes after a send or a tap
// outside it. Main thread only.
class GiftView : public lumora::UIView,
                 public lumora::UITableViewDataSource,
                 public lumora::UITableViewDelegate,
                 public GiftScrollViewDelegate,
                 public LiveNotLoginViewDelegate,
                 public LoginRefresh {
public:
    static constexpr double kPanelHeight = 280;
    static constexpr double kTallPanelHeight = 330;
    static constexpr double kTallFrom = 568;
    static constexpr double kPickerRowHeight = 34;
    static constexpr double kNotLoginSlideSeconds = 0.3;
    static constexpr const char* kOneAtATimeMessage = "财神类礼物，每次只能送一个哦~";
    static const std::vector<std::string>& arrNumber();

    // initWithFrame: the room's width and the room view's height.
    static std::shared_ptr<GiftView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the panel
    ~GiftView() override;

    // Delegates are not retained.
    void setM_delegate(std::weak_ptr<GiftViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void setM_recharge_delegate(std::weak_ptr<GiftRechargeDelegate> delegate) { m_recharge_delegate = std::move(delegate); }

    // Shows the receiver (added to the receivers when no entry has its user id) and the
    // balance, and loads the room's gift pages.
    void updateData(const GiftReceiver& receiver, const std::string& roomId);

    void actionHide();
    void actionWarehouse();
    void actionNumber();
    void actionReciver();
    void actionSend(lumora::UIButton* sender);
    void actionHidePopup();
    void showGiftBtn();
    void showMessage(const std::string& text);

    // GiftScrollViewDelegate
    void changeBtnStatus(int page) override;
    void dismissView() override;
    void updateCoin() override;
    void resetLive() override;
    void loginReloadData() override;
    void loginBackAction() override;
    void GiftScrollViewDidSelectedAtIndex(GiftScrollView* view, int index) override;
    void GiftScrollViewDidChangePageAtIndex(GiftScrollView* view, int page) override;
    void showRecharge() override;
    lumora::UIView* newsHost() override { return superview(); }
    // LiveNotLoginViewDelegate: the login overlay's button asks for the login screen.
    void login() override;

    // Pickers.
    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    const std::vector<GiftReceiver>& arrReceiver() const { return m_arrReceiver; }
    int curRecvIndex() const { return m_curRecvIndex; }
    GiftScrollView& giftScrollView() const { return *m_giftScrollView; }
    lumora::UIButton& sendGiftBtn() const { return *m_sendGiftBtn; }
    lumora::UIButton& switchBtn() const { return *m_switchBtn; }
    lumora::UILabel& numberLabel() const { return *m_numberLabel; }
    lumora::UILabel& receiverLabel() const { return *m_ReceiverLabel; }
    lumora::UILabel& starNumLabel() const { return *m_starNumLabel; }
    lumora::UIView& anchorImg() const { return *m_anchorImg; }
    lumora::UIView& popupView() const { return *m_popupView; }
    lumora::UITableView& numTableView() const { return *m_numTableView; }
    lumora::UITableView& recverTableView() const { return *m_recverTableView; }

private:
    std::shared_ptr<GiftView> self();
    void build();
    void buildBalanceBar(lumora::UIView& panel, double y);
    void buildSendBar(lumora::UIView& panel, double y);
    void buildPickers();
    void showPicker(bool numbers);
    // A visitor's send: the login-or-register bar slides up over the panel.
    void showNotLoginView();

    std::weak_ptr<GiftViewDelegate> m_delegate;
    std::weak_ptr<GiftRechargeDelegate> m_recharge_delegate;
    std::vector<GiftReceiver> m_arrReceiver;
    int m_curRecvIndex = 0;
    int m_curPageIndex = 0;
    std::string m_roomId;
    std::shared_ptr<GiftScrollView> m_giftScrollView;
    std::shared_ptr<lumora::UIButton> m_sendGiftBtn;
    std::shared_ptr<lumora::UIButton> m_switchBtn;
    std::shared_ptr<lumora::UILabel> m_starNumLabel;
    std::shared_ptr<lumora::UILabel> m_numberLabel;
    std::shared_ptr<lumora::UILabel> m_ReceiverLabel;
    std::shared_ptr<lumora::UIView> m_anchorImg;
    std::shared_ptr<lumora::UIView> m_panel;
    std::shared_ptr<lumora::UIView> m_popupView;
    std::shared_ptr<lumora::UIView> m_numPopupView;
    std::shared_ptr<lumora::UITableView> m_numTableView;
    std::shared_ptr<lumora::UIView> m_recverPopupView;
    std::shared_ptr<lumora::UITableView> m_recverTableView;
};
