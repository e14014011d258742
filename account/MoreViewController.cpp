/*
 * Runs a settings list whose rows depend on whether a user is logged in. The table methods read
 * isLogin afresh on each call, and entryOfRow turns a row into an entry for both drawing and taps,
 * so the list must be reloaded when the login changes. A tap waits briefly, then refreshUI opens a
 * panel, a rating page or an update check. actionOpt logs out: it clears local data, refreshes the
 * other screens and then tells the service.
 */
#include "account/MoreViewController.h"

#include "account/FeedbackViewController.h"
#include "account/RightPanelScreen.h"
#include "account/StoredLogin.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/UserInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/HomeScreen.h"
#include "shell/ui/LeftMenuActions.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/OtherApplicationLink.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

#include <chrono>

using namespace lumora;

namespace {

// One identifier per cell class, so a dequeued cell has the type its caller casts to.
constexpr const char* kRowIdentifier = "MoreCellTableIdentifier";
constexpr const char* kButtonIdentifier = "CellTableIdentifier";

struct EntryLook {
    const char* title;
    const char* icon;
};

// Indexed by the result of entryOfRow, so the order must match the entry constants used in
// refreshUI. The password entry has to stay first, as it is the one left out without a login.
constexpr EntryLook kEntries[] = {
    {"修改密码", "modifypassicon.png"},
    {"消息设置", "VARuz_ADA_Vavazu.bundle/lumora_settingicon_message.png"},
    {"意见反馈", "feedbackicon.png"},
    {"检查更新", "checkupdateicon.png"},
    {"给璐摩评分", "comment.png"},
    {"关于", "abouticon.png"},
};

// Null when there is no shell; callers cast the result and test it before use.
std::shared_ptr<UIViewController> registryScreen(const char* key)
{
    auto shell = AppShell::current();
    return shell ? shell->showViewController(key) : nullptr;
}

} // namespace

// Without a login the rows shift by one: row 0 is entry 1 (消息设置) and row 4 is entry 5 (关于). With a
// login, row and entry are equal.
int MoreViewController::entryOfRow(int row) { return row + (UserInfo::sharedInstance().isLogin ? 0 : 1); }

void MoreViewController::viewDidLoad()
{
    DrawerCenterViewController::viewDidLoad();
    setTitleBarText("更多设置");
    const CGRect bounds = view()->bounds();
    view()->setBackgroundColor(UIColor::rgb255(244, 238, 230));
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, TitleBar::kHeight, bounds.size.width, bounds.size.height - TitleBar::kHeight), UITableViewStyleGrouped);
    m_tableView->setBackgroundColor(UIColor::clearColor());
    auto self = std::static_pointer_cast<MoreViewController>(shared_from_this());
    m_tableView->setDataSource(self);
    m_tableView->setDelegate(self);
    view()->addSubview(m_tableView);
}

void MoreViewController::viewWillAppear(bool animated)
{
    DrawerCenterViewController::viewWillAppear(animated);
    // The login may have changed while the screen was away, and with it the number of rows and
    // their meaning.
    reloadMoreViewList();
}

void MoreViewController::reloadMoreViewList()
{
    if (m_tableView)
        m_tableView->reloadData();
}

int MoreViewController::numberOfSectionsInTableView(UITableView*) { return UserInfo::sharedInstance().isLogin ? 2 : 1; }

int MoreViewController::tableViewNumberOfRowsInSection(UITableView*, int section)
{
    if (section == 1)
        return 1;
    // Must equal the length of kEntries, less the hidden password entry when nobody is logged in.
    return UserInfo::sharedInstance().isLogin ? 6 : 5;
}

std::shared_ptr<UITableViewCell> MoreViewController::tableViewCellForRowAtIndexPath(UITableView* tableView,
                                                                                   const NSIndexPath& indexPath)
{
    if (indexPath.section == 1) {
        auto cell = std::dynamic_pointer_cast<ButtonCell>(tableView->dequeueReusableCellWithIdentifier(kButtonIdentifier));
        if (!cell)
            cell = ButtonCell::make(kButtonIdentifier);
        cell->setParentView(std::static_pointer_cast<MoreViewController>(shared_from_this()));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<MoreCell>(tableView->dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell)
        cell = std::make_shared<MoreCell>(kRowIdentifier);
    const int entry = entryOfRow(indexPath.row);
    // Guards the lookup in kEntries; a row outside it gets a cell without new content.
    if (entry < 0 || entry > About)
        return cell;
    cell->headerTitleLabel->setText(kEntries[entry].title);
    cell->headerMarkImgView->setImage(UIImage::imageNamed(kEntries[entry].icon));
    // A reused cell may have shown another entry, so the arrow, the label and its text are all set
    // for each row, not just for the version row.
    const bool isVersion = entry == CheckUpdate;
    cell->checkMarkImgView->setHidden(isVersion);
    cell->checkMarkLabel->setHidden(!isVersion);
    cell->checkMarkLabel->setText(isVersion ? "V" + Bundle::shortVersionString() : "");
    return cell;
}

void MoreViewController::tableViewDidSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    auto self = std::static_pointer_cast<MoreViewController>(shared_from_this());
    // The tap is handled 200 ms later. The closure holds the screen and its own copy of the path,
    // as the reference passed in may be gone by then.
    RunLoop::main().performAfter(std::chrono::milliseconds(200), this, "refreshUI",
                                 [self, indexPath] { self->refreshUI(indexPath); });
}

void MoreViewController::refreshUI(const NSIndexPath& indexPath)
{
    m_tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 0)
        return;
    switch (entryOfRow(indexPath.row)) {
    case ModifyPassword:
        // An account logged in through a third party gets a message in place of the password
        // panel.
        if (UserInfo::sharedInstance().isThirdWayLogin)
            showMessage("第三方登录不能修改密码");
        else
            openRightPanel("modifyPasswordViewController");
        break;
    case MessageSettings:
        openRightPanel("msgSettingViewController");
        break;
    case Feedback:
        // The text is cleared before the panel opens; if the screen is missing or of another type,
        // only this step is skipped.
        if (auto feedback = std::dynamic_pointer_cast<FeedbackViewController>(registryScreen("feedbackViewController")))
            feedback->clearFeedText();
        openRightPanel("feedbackViewController");
        break;
    case CheckUpdate:
        checkUpdate(indexPath);
        break;
    case Rate:
        OtherApplicationLink::open(OtherApplicationLink::ratingPage());
        break;
    case About:
        openRightPanel("aboutViewController");
        break;
    default:
        break;
    }
}

void MoreViewController::openRightPanel(const char* key)
{
    // A key that yields no screen, or one that is not a RootViewController, opens nothing.
    if (auto screen = std::dynamic_pointer_cast<RootViewController>(registryScreen(key)))
        RightPanelScreen::openAsRightPanel(screen);
}

void MoreViewController::checkUpdate(const NSIndexPath& indexPath)
{
    auto cell = m_tableView->cellForRowAtIndexPath(indexPath);
    // One indicator serves overlapping checks: a second tap while one runs moves it to the tapped
    // row and makes no new one.
    if (!activingView) {
        activingView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
        activingView->setFrame(CGRectMake(view()->bounds().size.width / 2, 10, 30, 30));
    }
    // Without a cell for the row the check still runs, just with no indicator added to a row.
    if (cell)
        cell->contentView().addSubview(activingView);
    activingView->startAnimating();
    auto self = std::static_pointer_cast<MoreViewController>(shared_from_this());
    RADOzozu::checkUpdate(false, [self](bool) {
        // With two checks running, the first to end removes the indicator and the second finds
        // null here.
        if (!self->activingView)
            return;
        self->activingView->stopAnimating();
        self->activingView->removeFromSuperview();
        self->activingView = nullptr;
    });
}

void MoreViewController::actionOpt()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    // Blanks the stored Weibo login, with the present moment as its expiry. This comes before the
    // login test, so it happens even when nobody is logged in.
    defaults.setObject(nlohmann::json{{"AccesstokenKey", ""},
                                      {"ExpirationDateKey", Clock::timeIntervalSince1970()},
                                      {"UserIDKey", ""},
                                      {"fefresh_token", ""}},
                       "SinaWeiboAuthData");
    defaults.synchronize();
    UserInfo& user = UserInfo::sharedInstance();
    // A repeated logout ends here, without refreshing the screens or sending a second request.
    if (!user.isLogin)
        return;
    // The user data is cleared before the screens are refreshed, so that what they read from
    // UserInfo is already the logged-out state.
    user.isLogin = false;
    user.clear();
    StoredLogin::forget();

    auto shell = AppShell::current();
    if (shell) {
        auto menu = shell->showViewController("leftMenuViewController");
        // The same menu object is asked for two interfaces, and each call is made only if the menu
        // has that interface.
        if (auto refresh = std::dynamic_pointer_cast<LoginRefresh>(menu))
            refresh->loginReloadData();
        if (auto actions = std::dynamic_pointer_cast<LeftMenuActions>(menu))
            actions->showHome();
        if (auto tabs = HomeScreen::tabs())
            tabs->showMainTab();
        if (auto home = std::dynamic_pointer_cast<RootViewController>(shell->showViewController("lumoraViewController")))
            home->showMessage("已成功退出登录");
        // Puts null under the user centre's key, so the screen of the former user is not kept
        // there.
        shell->setValue(nullptr, "userCenterViewController");
    }
    // Sent even without a shell. The empty callback ignores the reply, as the local logout is done
    // by now whatever the service answers.
    AppHttpRequest::httpPostRequestWithBlock(this, "MServices.php", HttpRequestMethod::packageLogout(), {});
}
