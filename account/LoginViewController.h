#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITableViewDataSource.h"
#include "platform/ui/UITableViewDelegate.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextFieldDelegate.h"
#include "shell/ui/ChosenLookCell.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/PlatformLogin.h"
#include "shell/ui/RootViewController.h"
#include "shell/ui/SinaWeiBoLoginShareDelegate.h"
#include "shell/ui/TecentLoginShareDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RegisterViewController;

// A row of the account drop-down: chosen or under a finger, it turns white and its name grey.
class ExistAccountCell : public ChosenLookCell {
public:
    explicit ExistAccountCell(std::string reuseIdentifier);
    std::shared_ptr<lumora::UILabel> accountLabel;

protected:
    void showChosen(bool chosen) override;
};

// The login screen, laid over the window by whoever needs a login: an account name and
// password (with the drop-down of the names that logged in here), or a platform login. A login
// fills the current user and remembers an account login for the next launch; the asking screen
// hears loginReloadData, then the screen closes and it hears loginBackAction.
class LoginViewController : public RootViewController,
                            public LoginRefresh,
                            public lumora::UITableViewDataSource,
                            public lumora::UITableViewDelegate,
                            public lumora::UITextFieldDelegate,
                            public TecentLoginShareDelegate,
                            public SinaWeiBoLoginShareDelegate {
public:
    static constexpr const char* kCellIdentifier = "AccountCellTableIdentifier";

    // Shows the status bar, which a screen before it (a live room) may have hidden.
    LoginViewController();

    std::shared_ptr<lumora::UIImageView> bgImgView;
    std::shared_ptr<lumora::UITextField> accountTF;
    std::shared_ptr<lumora::UITextField> pwdTF;
    std::shared_ptr<lumora::UIButton> downBtn;
    std::shared_ptr<lumora::UIButton> sinaBtn;
    std::shared_ptr<lumora::UIButton> qqBtn;
    std::shared_ptr<lumora::UIButton> loginBtn;
    std::shared_ptr<lumora::UIButton> registerBtn;
    std::shared_ptr<lumora::UITableView> listTable;
    std::vector<std::string> listArray;
    bool isThirdWay = false;

    void setDelegate(std::weak_ptr<LoginRefresh> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LoginRefresh> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<RegisterViewController> registerVC() const { return m_registerVC; }

    void viewDidLoad() override;

    void loginAction(lumora::UIButton* sender);
    void registerAct(lumora::UIButton* sender);
    void downListAct(lumora::UIButton* sender);
    void backgroundTouched(lumora::UIButton* sender);
    void QQAction(lumora::UIButton* sender);
    void sinaAction(lumora::UIButton* sender);
    // A platform login answered with the partner's user id: "1" QQ, "3" Weibo.
    void thirdPartLogin(const std::string& openId, const std::string& partner);
    // Handles the reply of any login.
    void setUserInfo(const std::optional<std::string>& reply, const std::optional<lumora::Error>& error);
    // Closes the screen: the delegate hears loginBackAction, then the view slides away.
    void leftDrawerButtonPress(lumora::UIButton* sender) override;
    // Sent by the register screen after a registration: closes, then tells the delegate.
    void loginReloadData() override;
    // The register screen closes itself through this: it slides out and is released.
    void backTransformIdentity();

    // The remembered password: context 0 enciphers a plain password into the stored text,
    // context 1 deciphers a stored text (empty when it cannot be read).
    std::string czmPassWord(const std::string& text, int context) const;

    int tableViewNumberOfRowsInSection(lumora::UITableView* tableView, int section) override;
    std::shared_ptr<lumora::UITableViewCell> tableViewCellForRowAtIndexPath(lumora::UITableView* tableView,
                                                                           const lumora::NSIndexPath& indexPath) override;
    std::optional<lumora::CGFloat> tableViewHeightForRowAtIndexPath(lumora::UITableView* tableView,
                                                                   const lumora::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(lumora::UITableView* tableView, const lumora::NSIndexPath& indexPath) override;
    void textFieldDidBeginEditing(lumora::UITextField* textField) override;

    // The platform logins' answers; cancels, failures and the rest change nothing.
    void TecentAccountExist(const std::string& openId) override { thirdPartLogin(openId, "1"); }
    void TecentLoginLoginOK(const std::string& openId) override { thirdPartLogin(openId, "1"); }
    void SinaWeiBoAccountExist(const std::string& userId) override { thirdPartLogin(userId, "3"); }
    void SinaWeiBoLoginOK(const std::string& userId) override { thirdPartLogin(userId, "3"); }

private:
    std::shared_ptr<LoginViewController> self();
    void buildInterface();
    void showDropDown(bool open);
    void hideWait();
    // After a successful login with a user record: the remembered account, the history, the
    // callbacks, the push alias.
    void loggedIn();

    std::weak_ptr<LoginRefresh> m_delegate;
    std::shared_ptr<lumora::ProgressHUD> m_hud;
    std::shared_ptr<RegisterViewController> m_registerVC;
    std::shared_ptr<PlatformLogin> QQLogin_auth;
    std::shared_ptr<PlatformLogin> sinaLogin_auth;
};
