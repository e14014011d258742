#pragma once
#include "account/ButtonCell.h"
#include "account/ModifyAttributeViewController.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"

// The sex editor ("修改性别"): rows "男" (code 1), "女" (2) and "保密" (0), and a submit row.
class ModifySexViewController : public ModifyAttributeViewController,
                                public lumora::UITableViewDataSource,
                                public lumora::UITableViewDelegate,
                                public ButtonCellParent {
public:
    std::shared_ptr<lumora::UITableView> m_tableView;
    lumora::NSIndexPath lastIndexPath;

    // The service's code of a row, and the row of a code (any unknown code is "保密").
    static int codeOfRow(int row);
    static int rowOfCode(int code);

    // Also chooses the row of the current user's sex.
    void freshData(std::weak_ptr<ModifyInfoViewController> opener) override;
    void viewDidLoad() override;
    // Sends the chosen row's code, changed or not.
    void actionOpt() override;

    int numberOfSectionsInTableView(lumora::UITableView*) override { return 2; }
    int tableViewNumberOfRowsInSection(lumora::UITableView*, int section) override { return section == 0 ? 3 : 1; }
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView*, const lumora::NSIndexPath&) override
    {
        return 50;
    }
    std::optional<lumora::CGFloat> tableViewHeightForHeaderInSection(lumora::UITableView*, int section) override
    {
        return section == 0 ? 20 : 5;
    }
    std::optional<lumora::CGFloat> tableViewHeightForFooterInSection(lumora::UITableView*, int) override { return 5; }
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

protected:
    std::string title() const override { return "修改性别"; }
};
