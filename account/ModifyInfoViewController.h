#pragma once
#include "account/ButtonCell.h"
#include "platform/ui/UIActionSheetDelegate.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/RootViewController.h"

#include <memory>

class UserCenterViewController;

// The profile editor: the current user's avatar, nickname, sex and region, each row opening its
// editor, and the log-out row. Made anew at every opening by the user centre.
class ModifyInfoViewController : public RootViewController,
                                 public lumora::UITableViewDataSource,
                                 public lumora::UITableViewDelegate,
                                 public lumora::UIActionSheetDelegate,
                                 public lumora::UIImagePickerControllerDelegate,
                                 public ButtonCellParent,
                                 public LoginRefresh {
public:
    std::shared_ptr<lumora::UITableView> m_tableView;
    // A change was saved while the editor was open.
    bool isupdated = false;
    // The source of the last picture request: 1 camera, 0 photo library.
    int sourceType = 0;

    // Told userCenterRefresh after every change (not kept alive by the editor).
    void setUserCenterRefresh(std::weak_ptr<LoginRefresh> refresh) { m_userCenterRefresh = std::move(refresh); }
    // The user centre that opened the editor (not kept alive by it).
    void freshData(std::weak_ptr<UserCenterViewController> opener) { m_delegate = std::move(opener); }

    void viewDidLoad() override;

    // Sent by the attribute editors after a saved change.
    void freshTableView();
    void uploadPhotoReloadData() override;
    // Presents the screen from the kept user centre, without animation.
    void presentViewController(const std::shared_ptr<lumora::UIViewController>& screen);
    // The log-out.
    void actionOpt() override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

    int numberOfSectionsInTableView(lumora::UITableView*) override { return 2; }
    int tableViewNumberOfRowsInSection(lumora::UITableView*, int section) override { return section == 0 ? 4 : 1; }
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                            const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView*,
                                                                     const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForHeaderInSection(lumora::UITableView*, int section) override;
    std::optional<lumora::CGFloat> tableViewHeightForFooterInSection(lumora::UITableView*, int) override { return 5; }
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;

    void actionSheetClickedButtonAtIndex(lumora::UIActionSheet* actionSheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(lumora::UIImagePickerController* picker,
                                                            const lumora::PickedMedia& info) override;

private:
    void openAttributeEditor(const std::string& key);
    // Slides the editor back to the user centre and leaves the registry.
    void slideBackToUserCenter();

    std::weak_ptr<LoginRefresh> m_userCenterRefresh;
    std::weak_ptr<UserCenterViewController> m_delegate;
};
