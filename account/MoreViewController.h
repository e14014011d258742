#pragma once
#include "account/ButtonCell.h"
#include "account/MoreCell.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "shell/ui/DrawerCenterViewController.h"

#include <memory>

// The settings screen, the drawer's centre: the password change (logged in only), message
// settings, feedback, the update check, rating and about; a log-out button when logged in.
// Its sub-screens open as the drawer's right panel.
class MoreViewController : public DrawerCenterViewController,
                           public ButtonCellParent,
                           public lumora::UITableViewDataSource,
                           public lumora::UITableViewDelegate {
public:
    // The rows' entries, in list order; logged out, the list starts at the message settings.
    enum Entry { ModifyPassword = 0, MessageSettings, Feedback, CheckUpdate, Rate, About };
    static constexpr double kRowActionDelay = 0.2;

    std::shared_ptr<lumora::UITableView> m_tableView;
    std::shared_ptr<lumora::UIActivityIndicatorView> activingView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadMoreViewList();
    // The log-out of the button row.
    void actionOpt() override;
    // The entry a row of section 0 stands for in the current login state.
    static int entryOfRow(int row);

    int numberOfSectionsInTableView(lumora::UITableView* tableView) override;
    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                           const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView*, const lumora::NSIndexPath&) override
    {
        return 50;
    }
    std::optional<lumora::CGFloat> tableViewHeightForHeaderInSection(lumora::UITableView*, int section) override
    {
        return section == 0 ? 15 : 5;
    }
    std::optional<lumora::CGFloat> tableViewHeightForFooterInSection(lumora::UITableView*, int) override { return 5; }
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

private:
    void refreshUI(const lumora::NSIndexPath& indexPath);
    void openRightPanel(const char* key);
    void checkUpdate(const lumora::NSIndexPath& indexPath);
};
