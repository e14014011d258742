/*
 * Adapts the shared user list to fans by overriding its title, page request, empty text, row cell
 * and the user id taken from a row.
 */
#pragma once
#include "account/UserListViewController.h"

// "我的粉丝": the users who follow the current user.
class FansViewController : public UserListViewController {
public:
    // Returns a reference to the list the cells are filled from, so a change made through it
    // changes the rows themselves.
    std::vector<std::shared_ptr<FansInfo>>& arrFans() { return rows; }

    std::shared_ptr<lumora::UITableViewCell> hvTableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                              const lumora::NSIndexPath& indexPath) override;

protected:
    std::string title() const override { return "我的粉丝"; }
    std::string registryKey() const override { return "fansViewController"; }
    lumora::Parameters pageCall(int page) const override;
    std::string emptyText() const override { return "没有人关注你！(%>_<%)"; }
    const std::string& userOf(const FansInfo& row) const override { return row.fansUserId; }
};
