#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "recharge/LoadingView.h"
#include "service/HttpResponseParseResultDelegate.h"
#include "shell/ui/LoginRefresh.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The App Store recharge panel: the account and balance header, the eight coin products with
// their prices, and the restore button for purchases the payment host has not confirmed yet.
// It drives the purchase helper and turns the helper's notifications into the paying overlay
// and alerts. While any panel exists the helper is the store queue's observer.
class PayByAppStore : public lumora::UIView,
                      public lumora::UITableViewDataSource,
                      public lumora::UITableViewDelegate,
                      public HttpResponseParseResultDelegate,
                      public LoginRefresh {
public:
    static constexpr int kFirstProductTag = 101;
    static constexpr lumora::CGFloat kRowHeight = 34;

    struct Product {
        const char* title;  // the row text
        const char* price;  // the price button's title
        const char* suffix; // of the product identifier
    };
    static const std::vector<Product>& products();

    // Builds the panel and registers it for the helper's notifications.
    static std::shared_ptr<PayByAppStore> initWithFrame(const lumora::CGRect& frame);
    explicit PayByAppStore(const lumora::CGRect& frame);
    ~PayByAppStore() override;

    // The header from the current user, and the restore button's state.
    void loginReloadData() override;
    // A price button: shows the overlay and buys the product of the button's tag.
    void actionSubmit(lumora::UIButton* sender);
    void actionRestoreSubmit();
    void checkRestoreStatus();
    void GetUserInfoFinish(int32_t status, const std::string& desc) override;

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                    const lumora::NSIndexPath& indexPath) override;

    std::shared_ptr<lumora::UILabel> userName;
    std::shared_ptr<lumora::UILabel> xxCount;
    std::shared_ptr<lumora::UITableView> table;
    std::shared_ptr<lumora::UIButton> restoreBtn;
    // The paying overlay on screen, at most one.
    std::shared_ptr<recharge::LoadingView> loadingview;

private:
    // The user record's balance, as every screen shows it.
    void showBalance();
    // Asks the service for the user record, whose balance then shows; an answer that comes
    // after another user logged in is dropped.
    void readBalanceAgain();
    void build();
    void observeHelper();
    void helperNotified(const lumora::Notification& note);
    // Shows the overlay unless one is up, with the tip text.
    void showOverlay(const std::string& tip);
    void hideOverlay();
    static void alert(const std::string& title, const std::string& message = {}, const std::string& button = "确定");

    std::mutex m_lock;
};
