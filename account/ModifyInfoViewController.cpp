/*
 * Shows the current user's profile as a table and passes each change on to the screens that
 * display it. Rows are filled from UserInfo, so a reload is enough to show a saved value. Text and
 * sex rows slide in a shared editor, which reports back through freshTableView; the avatar row
 * goes through an action sheet and a picker to the upload screen. Leaving slides back to the user
 * centre and drops the registry entry, and the log-out uses that same path.
 */
#include "account/ModifyInfoViewController.h"

#include "account/BackButton.h"
#include "account/GroupedTable.h"
#include "account/ChildScreens.h"
#include "account/ModifyAttributeViewController.h"
#include "account/ProfileRowCell.h"
#include "account/StoredLogin.h"
#include "account/UserCenterViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/HomeScreen.h"
#include "shell/ui/LeftMenuActions.h"
#include "shell/ui/SocialScreens.h"

#include <nlohmann/json.hpp>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

constexpr const char* kRegistryKey = "modifyInfoViewController";
constexpr const char* kUserCenterKey = "userCenterViewController";
constexpr double kEditorSlideSeconds = 0.3;
constexpr int kTakePhotoButton = 0;
constexpr int kLibraryButton = 1;

std::shared_ptr<UIViewController> keptUserCenter()
{
    auto shell = AppShell::current();
    return shell ? shell->valueForKey(kUserCenterKey) : nullptr;
}

// Only 0 and 1 are tested, so every other value is shown as "女".
std::string sexText(int sex)
{
    if (sex == 0)
        return "保密";
    return sex == 1 ? "男" : "女";
}

} // namespace

void ModifyInfoViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText("修改资料");
    showBackArrow(*this);
    m_tableView = addGroupedTable(*this);
    hideAivLoadingView();
}

std::shared_ptr<UITableViewCell> ModifyInfoViewController::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                          const NSIndexPath& indexPath)
{
    const UserInfo& user = UserInfo::sharedInstance();
    if (indexPath.section == 1) {
        auto cell = ButtonCell::make("CellTableIdentifier");
        cell->setParentView(std::static_pointer_cast<ModifyInfoViewController>(shared_from_this()));
        return cell;
    }
    if (indexPath.row == 0) {
        auto cell = std::make_shared<ModifyPhotoCell>("ModifyPhotoCellTableIdentifier");
        cell->userPhotoImgView->layer().setCornerRadius(32);
        cell->userPhotoImgView->setClipsToBounds(true);
        setImgWith(*cell->userPhotoImgView, user.userPhoto);
        return cell;
    }
    auto cell = std::make_shared<ModifyAttrCell>("ModifyOtherCellTableIdentifier");
    // Row 0 has returned above, so its caption is blank and merely keeps the indexes aligned. The
    // array has to grow with the row count of section 0, or a further row would read past its end.
    static const char* const captions[] = {"", "昵称", "性别", "地区"};
    cell->attrNameLabel->setText(captions[indexPath.row]);
    cell->attrValueLabel->setText(indexPath.row == 1 ? user.nickName
                                  : indexPath.row == 2 ? sexText(user.sex)
                                                       : user.location);
    return cell;
}

std::optional<CGFloat> ModifyInfoViewController::tableViewHeightForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    return indexPath.section == 0 && indexPath.row == 0 ? 90 : 44;
}

std::optional<CGFloat> ModifyInfoViewController::tableViewHeightForHeaderInSection(UITableView*, int section)
{
    return section == 0 ? 15 : 5;
}

void ModifyInfoViewController::tableViewDidSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath)
{
    if (indexPath.section != 0)
        return;
    tableView->deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.row) {
    case 0: {
        // The order of the two titles must match kTakePhotoButton (0) and kLibraryButton (1),
        // since the answer comes back as an index.
        auto sheet = std::make_shared<UIActionSheet>("", std::static_pointer_cast<ModifyInfoViewController>(shared_from_this()),
                                                     "取消", "", std::vector<std::string>{"拍照", "从手机相册选择"});
        sheet->showInView(view().get());
        break;
    }
    case 1: openAttributeEditor("modifyNicknameViewController"); break;
    case 2: openAttributeEditor("modifySexViewController"); break;
    case 3: openAttributeEditor("modifyDistrictViewController"); break;
    }
}

void ModifyInfoViewController::openAttributeEditor(const std::string& key)
{
    auto editor = ChildScreens::fromRegistry<ModifyAttributeViewController>(key);
    if (!editor)
        return;
    // The opener is set at each opening because the attribute editors are kept while this screen
    // is made anew; otherwise a kept editor would report to an earlier profile screen.
    editor->freshData(std::static_pointer_cast<ModifyInfoViewController>(shared_from_this()));
    auto self = shared_from_this();
    ChildScreens::slideIn(*this, *editor, kEditorSlideSeconds, [self] { ChildScreens::resetAtZero(*self->view()); });
}

void ModifyInfoViewController::actionSheetClickedButtonAtIndex(UIActionSheet* actionSheet, int buttonIndex)
{
    if (buttonIndex != kTakePhotoButton && buttonIndex != kLibraryButton)
        return;
    if (buttonIndex == kTakePhotoButton && !UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceTypeCamera)) {
        std::make_shared<UIAlertView>("", "没摄像头可用", std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
        return;
    }
    // Remembered because the picker's callback needs it later, when the upload screen is created.
    sourceType = buttonIndex == kTakePhotoButton ? 1 : 0;
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(std::static_pointer_cast<ModifyInfoViewController>(shared_from_this()));
    picker->setAllowsEditing(false);
    picker->setSourceType(sourceType == 1 ? UIImagePickerControllerSourceTypeCamera : UIImagePickerControllerSourceTypePhotoLibrary);
    if (auto center = keptUserCenter())
        center->presentViewController(picker, true);
}

void ModifyInfoViewController::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController* picker,
                                                                                  const PickedMedia& info)
{
    auto self = std::static_pointer_cast<ModifyInfoViewController>(shared_from_this());
    auto upload = SocialScreens::avatarUpload(info.originalImage, sourceType, self);
    // The upload screen comes once the picker has gone, on the next turn of the run loop.
    picker->dismissViewControllerAnimated(true, [self, upload] {
        if (upload)
            RunLoop::main().post([self, upload] { self->presentViewController(upload); });
    });
}

void ModifyInfoViewController::presentViewController(const std::shared_ptr<UIViewController>& screen)
{
    if (auto center = keptUserCenter())
        center->presentViewController(screen, false);
}

void ModifyInfoViewController::freshTableView()
{
    // Makes leftDrawerButtonPress call freshPersonInfo on the opener when the user goes back. A
    // direct call of uploadPhotoReloadData refreshes the table and the user centre but leaves this
    // flag as it was.
    isupdated = true;
    uploadPhotoReloadData();
}

void ModifyInfoViewController::uploadPhotoReloadData()
{
    if (m_tableView)
        m_tableView->reloadData();
    if (auto refresh = m_userCenterRefresh.lock())
        refresh->userCenterRefresh();
}

void ModifyInfoViewController::leftDrawerButtonPress(UIButton*)
{
    if (auto opener = m_delegate.lock(); opener && isupdated)
        opener->freshPersonInfo();
    slideBackToUserCenter();
}

void ModifyInfoViewController::slideBackToUserCenter()
{
    auto center = keptUserCenter();
    auto self = std::static_pointer_cast<ModifyInfoViewController>(shared_from_this());
    // The closure's reference keeps the editor alive through the slide, although the registry lets
    // go of it just below. The view is removed only when the slide has ended, and then the opener,
    // if it still exists, is told.
    ChildScreens::slideOut(*this, center ? center->view() : nullptr, kEditorSlideSeconds, [self] {
        self->view()->removeFromSuperview();
        if (auto opener = self->m_delegate.lock())
            opener->setLeftViewController();
    });
    if (auto shell = AppShell::current())
        shell->setValue(nullptr, kRegistryKey);
}

void ModifyInfoViewController::actionOpt()
{
    UserInfo& user = UserInfo::sharedInstance();
    // A repeated tap ends here, because the first one has already set isLogin to false.
    if (!user.isLogin)
        return;
    std::shared_ptr<ProgressHUD> hud;
    if (auto window = UIApplication::sharedApplication().keyWindow()) {
        hud = ProgressHUD::showHUDAddedTo(*window, true);
        hud->setRemoveFromSuperViewOnHide(true);
    }
    slideBackToUserCenter();
    // Login state, user data and stored login are cleared before loginReload, so the menu does not
    // reload while the old user is still in place.
    user.isLogin = false;
    user.clear();
    StoredLogin::forget();
    auto menu = LeftMenuActions::current();
    if (menu)
        menu->loginReload();
    auto self = shared_from_this();
    // The 400 ms wait is longer than the 0.3 s slide, so the switch to the home screen begins
    // about 0.1 s after the editor should have left. The tabs are looked up when the block runs,
    // and both menu and tabs may be absent.
    RunLoop::main().performAfter(400ms, self.get(), "showHome", [menu] {
        if (menu)
            menu->showHome();
        if (auto tabs = HomeScreen::tabs())
            tabs->showMainTab();
    });
    if (hud)
        hud->hide(true, 0.7);
    // The completion is empty: the local log-out is already done and does not depend on the
    // service's answer.
    AppHttpRequest::httpPostRequestWithBlock(this, "MServices.php", HttpRequestMethod::packageLogout(), {});
}
