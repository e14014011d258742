#pragma once
#include "account/FollowCell.h"
#include "account/UserListViewController.h"
#include "shell/ui/LoginRefresh.h"

// "我的关注": the users the current user follows. A row's button cancels a follow; a user page
// opened from a row that changed the follow state reloads the list when it closes.
class FollowViewController : public UserListViewController, public FollowCellParent, public LoginRefresh {
public:
    static constexpr double kResetFooterDelay = 0.5;

    std::vector<std::shared_ptr<FansInfo>>& arrFollow() { return rows; }

    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                              const lumora::NSIndexPath& indexPath) override;
    // Cancels the follow of the row's user; the row leaves the list once the service agreed.
    void actionCancelWithRecord(const std::shared_ptr<FansInfo>& record) override;
    // After a cancel (the last of several in quick succession): the footer while a full page is
    // held, and the page that now follows the rows held asked at once when they are exactly one page.
    void resetFooterView();
    // The first page again, replacing the rows.
    void followReloadData() override;

protected:
    std::string title() const override { return "我的关注"; }
    std::string registryKey() const override { return "followViewController"; }
    lumora::Parameters pageCall(int page) const override;
    std::string emptyText() const override { return "去关注几个主播吧！(^_^)"; }
    const std::string& userOf(const FansInfo& row) const override { return row.followUserId; }
    void configureUserPage(UserCenterViewController& page) override;

private:
    void cancelled(const std::shared_ptr<FansInfo>& record);
};
