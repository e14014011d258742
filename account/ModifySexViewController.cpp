/*
 * Shows three choices and a submit row in a two-section table. The chosen row lives in
 * lastIndexPath alone: freshData sets it from the shared user record, a tap moves it, and
 * actionOpt turns it into the code to send. The user record changes only in the closure handed to
 * finishSave, so a tap without a submit leaves it untouched.
 */
#include "account/ModifySexViewController.h"

#include "account/GroupedTable.h"

#include "platform/net/Reachability.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"

using namespace lumora;

namespace {

// Indexed by row, so the order must agree with codeOfRow and rowOfCode, and the length with the
// row count of section 0.
const char* const kRowTexts[] = {"男", "女", "保密"};
const UIColor kChosenText = UIColor::rgb255(57, 85, 135);

// A choice row; the chosen one shows a checkmark at its right end.
class SexRowCell : public UITableViewCell {
public:
    SexRowCell()
        : UITableViewCell(UITableViewCellStyleDefault, "CellTableIdentifier")
    {
        checkmark = std::make_shared<UILabel>(CGRectMake(270, 15, 20, 20));
        checkmark->setText("✓");
        checkmark->setTextColor(kChosenText);
        checkmark->setBackgroundColor(UIColor::clearColor());
        contentView().addSubview(checkmark);
    }
    void setChecked(bool checked) { checkmark->setHidden(!checked); }
    bool isChecked() const { return !checkmark->isHidden(); }

    std::shared_ptr<UILabel> checkmark;
};

// A null cell stays null through the cast, so a row that has no cell at the moment is skipped.
void check(UITableViewCell* cell, bool checked, UIColor textColor)
{
    if (auto row = dynamic_cast<SexRowCell*>(cell)) {
        row->setChecked(checked);
        row->textLabel().setTextColor(textColor);
    }
}

} // namespace

// Rows 0, 1 and 2 give codes 1, 2 and 0, and rowOfCode reverses this. A stored code of 7 would
// show row 2, and a submit would then send 0.
int ModifySexViewController::codeOfRow(int row)
{
    return row == 0 ? 1 : row == 1 ? 2 : 0;
}

int ModifySexViewController::rowOfCode(int code)
{
    return code == 1 ? 0 : code == 2 ? 1 : 2;
}

void ModifySexViewController::freshData(std::weak_ptr<ModifyInfoViewController> opener)
{
    ModifyAttributeViewController::freshData(std::move(opener));
    lastIndexPath = NSIndexPath::indexPathForRow(rowOfCode(UserInfo::sharedInstance().sex), 0);
    // Before the view is loaded there is no table to reload; the rows read lastIndexPath when they
    // are first built.
    if (m_tableView)
        m_tableView->reloadData();
}

void ModifySexViewController::viewDidLoad()
{
    ModifyAttributeViewController::viewDidLoad();
    m_tableView = addGroupedTable(*this);
    hideAivLoadingView();
}

std::shared_ptr<UITableViewCell> ModifySexViewController::tableViewCellForRowAtIndexPath(UITableView*,
                                                                                         const NSIndexPath& indexPath)
{
    if (indexPath.section == 1) {
        auto cell = ButtonCell::make("ButtonCellIdentifier", "提交", false);
        cell->setParentView(std::static_pointer_cast<ModifySexViewController>(shared_from_this()));
        return cell;
    }
    // Made anew on each call and not reused, so no checkmark is left over from another row.
    auto cell = std::make_shared<SexRowCell>();
    cell->setBackgroundColor(UIColor::rgb255(255, 254, 248));
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);
    UILabel& text = cell->textLabel();
    text.setText(kRowTexts[indexPath.row]);
    text.setFont(UIFont::systemFontOfSize(18));
    text.setHighlightedTextColor(UIColor::whiteColor());
    const bool chosen = indexPath == lastIndexPath;
    text.setTextColor(chosen ? kChosenText : UIColor::rgb255(115, 115, 115));
    cell->setChecked(chosen);
    return cell;
}

void ModifySexViewController::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    // The submit row is no choice and must not move lastIndexPath.
    if (indexPath.section != 0)
        return;
    // Without this test, a tap on the chosen row would set its mark and then clear it again, as
    // both paths name the same row.
    if (indexPath != lastIndexPath) {
        check(tableView->cellForRowAtIndexPath(indexPath).get(), true, kChosenText);
        check(tableView->cellForRowAtIndexPath(lastIndexPath).get(), false, UIColor::blackColor());
        lastIndexPath = indexPath;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void ModifySexViewController::actionOpt()
{
    if (!Reachability::isReachable()) {
        showMessage("网络不可用，请检查！");
        return;
    }
    // Taken now and captured by value, so the record gets the code that was sent even if another
    // row is tapped before the reply.
    const int code = codeOfRow(lastIndexPath.row);
    auto self = std::static_pointer_cast<ModifySexViewController>(shared_from_this());
    AppHttpRequest::httpPostRequestWithBlock(
        this, "MServices.php", HttpRequestMethod::packageModifyUserInfo(std::nullopt, std::to_string(code), std::nullopt),
        [self, code](const std::optional<std::string>&, const std::optional<Error>& error) {
            self->finishSave(error, "性别修改成功!", "性别修改失败", [&] { UserInfo::sharedInstance().sex = code; });
        });
}
