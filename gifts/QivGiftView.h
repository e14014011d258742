#pragma once
#include "gifts/MyGiftInfo.h"
#include "gifts/QivGiftItemView.h"
#include "gifts/QivGiftViewDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIAlertViewDelegate.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "service/PaidSend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The show room's gift panel, over the whole room: the show's gifts four tiles a row, the
// balance with a recharge button, and a send line with the count picker and the fixed receiver,
// the programme's guest. It checks the balance, sends, and closes at once; the answer to a send
// is shown over the view the panel was sent from, since the panel has gone by then. Main thread
// only.
// Posted (no object) when a send from the panel has ended, whatever became of it: a panel opened
// meanwhile offers its send again.
inline constexpr const char* kQivSendEnded = "qivSendEnded";

class QivGiftView : public lumora::UIView,
                    public lumora::UITableViewDataSource,
                    public lumora::UITableViewDelegate,
                    public lumora::UIAlertViewDelegate,
                    public QivGiftItemViewDelegate {
public:
    static constexpr double kTapBandHeight = 180;
    static constexpr double kTitleHeight = 45;
    static constexpr double kLineHeight = 40;
    static constexpr double kGiftRowHeight = 80;
    static constexpr int kTilesPerRow = 4;
    static constexpr double kCountRowHeight = 30;
    static constexpr double kCountListHeight = 120;
    static constexpr double kClosingSeconds = 0.5;
    static constexpr double kArrowSeconds = 0.3;
    static constexpr int kLuckyBoxCategory = 12;

    // The host passes the bounds of the room's container.
    static std::shared_ptr<QivGiftView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the panel

    std::shared_ptr<QivGiftViewDelegate> delegate() const { return m_delegate.lock(); }
    // Not retained.
    void setDelegate(std::weak_ptr<QivGiftViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Empties the list, shows the balance and loads the show's gifts; the host has added the panel.
    void updateData();
    // The balance check and the send of the selected gift; the host has checked the login.
    void sendGift();
    // Shows the logged-in user's coins.
    void updateCoin();
    // Slides the panel down, then takes it off the screen and tells the delegate; once.
    void dismissSelf();

    void startAsyncRequestData();
    // `price` is what the send costs, all of the count.
    void startAsyncRequestSendMallGift(int giftId, int num, const std::optional<std::string>& receiver,
                                       const std::optional<std::string>& roomId, int categoryId, double price);
    void mallGiftAnswered(const std::optional<std::string>& text, const std::optional<lumora::Error>& error,
                          const std::optional<std::string>& roomId, int categoryId);
    void startAsyncRequestUserInfo();

    // The count picker: made on the first tap, then shown and hidden in turn.
    void setupTableView();
    void rotateUp();
    void rotateDown();
    void handleSingleTap();
    void handleNumberLabelTapped();
    void actionCharge();
    void actionSend();

    void QivGiftItemViewDidSelectedAtIndex(QivGiftItemView* view, int index) override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

    // The gift list (four tiles a row) and the count picker.
    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    const std::vector<std::string>& numberList() const { return _numberList; }
    const std::vector<std::shared_ptr<MyGiftInfo>>& giftList() const { return _giftList; }
    // The tile of each gift whose row has been made, by gift index.
    std::shared_ptr<QivGiftItemView> giftItem(int index) const;
    int curSelectedItem() const { return _curSelectedItem; }
    lumora::UITableView& giftTableView() const { return *_giftTableView; }
    // Null until the count label is first tapped.
    std::shared_ptr<lumora::UITableView> countTableView() const { return _tableView; }
    lumora::UILabel& numLabel() const { return *_numLabel; }
    lumora::UILabel& remainLabel() const { return *_remainLabel; }
    lumora::UILabel& receiverNameLabel() const { return *_receiverNameLabel; }
    lumora::UIImageView& dropListView() const { return *_dropListView; }
    lumora::UIView& tapView() const { return *_tapView; }
    lumora::UIView& chargeView() const { return *_chargeView; }
    lumora::UIView& sendView() const { return *_sendView; }
    lumora::UIButton& sendButton() const { return *_sendButton; }

private:
    std::shared_ptr<QivGiftView> self() { return std::static_pointer_cast<QivGiftView>(shared_from_this()); }
    void build();
    void buildChargeLine(double top);
    void buildSendLine(double top);
    // A send's answer, shown over the view the panel was sent from while it is there.
    void showSendMessage(const std::string& text);
    // The watch of a lost answer and the end of a send, whatever became of it.
    void sendUpdated(const PaidSend::Update& update);
    std::shared_ptr<lumora::UITableViewCell> giftRow(lumora::UITableView& tableView, int row);
    std::shared_ptr<lumora::UITableViewCell> countRow(lumora::UITableView& tableView, int row);

    std::vector<std::string> _numberList;
    std::vector<std::shared_ptr<MyGiftInfo>> _giftList;
    std::vector<std::shared_ptr<QivGiftItemView>> _giftItemList;
    int _curSelectedItem = -1;
    std::shared_ptr<lumora::UIView> _contentView;
    std::shared_ptr<lumora::UIView> _tapView;
    std::shared_ptr<lumora::UIView> _titleView;
    std::shared_ptr<lumora::UITableView> _giftTableView;
    std::shared_ptr<lumora::UIView> _chargeView;
    std::shared_ptr<lumora::UILabel> _remainLabel;
    std::shared_ptr<lumora::UIView> _sendView;
    std::shared_ptr<lumora::UILabel> _numLabel;
    std::shared_ptr<lumora::UIImageView> _dropListView;
    std::shared_ptr<lumora::UILabel> _receiverNameLabel;
    std::shared_ptr<lumora::UIButton> _sendButton;
    std::shared_ptr<lumora::UITableView> _tableView;
    std::weak_ptr<QivGiftViewDelegate> m_delegate;
    // Each gift-list request's number; an answer to an older one is dropped.
    uint64_t m_listGeneration = 0;
    bool m_closing = false;
    std::weak_ptr<lumora::UIView> m_sentFrom;
};
