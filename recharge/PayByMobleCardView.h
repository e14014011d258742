#pragma once
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "recharge/LoadingView.h"
#include "service/HttpResponseParseResultDelegate.h"
#include "service/PaidSendLedger.h"
#include "service/PhoneCardCreditWatch.h"
#include "shell/ui/RootViewController.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

// The recharge with a prepaid phone card: operator, face value, serial number and password go
// to the service as an order; the page then asks every 5 seconds whether the coins arrived,
// under the paying overlay's 300-second countdown. The balance is read just before the order
// leaves: when the order goes unanswered the card may have been taken all the same, and the
// service watches for the card's coins from that balance (PhoneCardCreditWatch).
class PayByMobleCardView : public RootViewController, public HttpResponseParseResultDelegate,
                           public lumora::UITableViewDataSource, public lumora::UITableViewDelegate,
                           public lumora::UITextFieldDelegate, public recharge::LoadingViewDelegate {
public:
    static constexpr double kPollSeconds = 5.0;
    static constexpr lumora::CGFloat kTypeListHeight = 100;
    static constexpr lumora::CGFloat kFeeListHeight = 231;
    // The customer service's QQ number, shown at the end of the tip.
    static constexpr const char* kServiceQQ = PhoneCardCreditWatch::kServiceQQ;
    static constexpr const char* kSubmitTitle = "确认充值";
    // What an order is told when the balance cannot be read before it.
    static constexpr const char* kBalanceUnread = "无法读取星币余额，充值卡未提交，请稍后重试";

    ~PayByMobleCardView() override;
    void viewDidLoad() override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    void SelectType(lumora::UIButton* sender);
    void SelectFee(lumora::UIButton* sender);
    void actionTypeDownList(lumora::UIButton* sender);
    void actionFeeDownList(lumora::UIButton* sender);
    void actiontopUp(lumora::UIButton* sender);
    // One question to the service about the order.
    void checktopup();

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    void textFieldDidBeginEditing(lumora::UITextField* textField) override;
    void touchesBegan(const lumora::UITouchSet& touches, lumora::UIEvent* event) override;
    void actionHideAlertView(const std::string& secondsLeft) override;
    void GetUserInfoFinish(int32_t status, const std::string& desc) override;

    std::string cardType = "1";
    int fee = 30;
    std::string orderNum;
    std::shared_ptr<lumora::UITextField> cardNo;
    std::shared_ptr<lumora::UITextField> cardPwd;
    std::shared_ptr<lumora::UIButton> typebtn;
    std::shared_ptr<lumora::UIButton> feebtn;
    std::shared_ptr<lumora::UILabel> typeselectlabel;
    std::shared_ptr<lumora::UILabel> selectlabel;
    std::shared_ptr<lumora::UITableView> typeListTable;
    std::shared_ptr<lumora::UITableView> feeListTable;
    std::shared_ptr<lumora::UIButton> typedownlistimg;
    std::shared_ptr<lumora::UIButton> feedownlistimg;
    std::shared_ptr<lumora::UIButton> submitBtn;
    std::shared_ptr<lumora::UILabel> userName;
    // Not kept; the page itself unless set before the view loads. Nothing else reads it.
    std::weak_ptr<lumora::UIViewController> target;
    std::shared_ptr<lumora::UILabel> xxCount;
    std::shared_ptr<recharge::LoadingView> loadview;
    std::shared_ptr<lumora::Timer> timer;
    std::vector<std::string> typeListArray;
    std::vector<std::string> feeListArray;

private:
    // Opens or closes one list, closing the other first when it opens.
    void toggleList(bool typeList);
    void setListOpen(bool typeList, bool open);
    void closeLists();
    // Ends editing, closes the lists and moves the view back down.
    void endEditingAndRestore();
    // Slides the page's view to that height (up out of the keyboard's way, or back to 0).
    void moveViewTo(lumora::CGFloat y);
    // The checks before an order; false after showing what is wrong.
    bool validate();
    // Sends the card the user submitted, on the balance just read.
    void sendOrder();
    void orderAnswered(const std::optional<nlohmann::json>& reply);
    void pollAnswered(const std::optional<nlohmann::json>& reply);
    void stopWaiting();
    void showBalance();
    void showAlert(const std::string& title, const std::string& message);

    // The card of the running order, as submitted.
    struct OrderedCard {
        std::string number;
        std::string password;
        std::string cardType;
        int fee = 0;
        double baseline = 0;
        lumora::Clock::TimePoint baselineAsOf;
        PaidSendLedger::Credit credit = {}; // out from when the order left: the service may credit it from then
    };
    OrderedCard m_ordered;
};
