#pragma once
#include "account/StoredLogin.h"
#include "shell/ui/LoginRefresh.h"

#include "platform/ui/CircularProgressView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "shell/ui/LeftMenuActions.h"

#include <memory>
#include <string>

class LumoraAppDelegate;

// The root drawer's left side: the current user's header (photo, nickname, coins, rich-level
// progress) or the login and register buttons, and the rows that replace the drawer's centre.
// It also refreshes the current user at start-up, logging in again with the stored account, and
// reads the balance each time it opens.
class LeftMenuViewController : public lumora::UIViewController, public LoginRefresh, public LeftMenuActions {
public:
    // The stored account the login screen writes.
    static constexpr const char* kIsLoginKey = StoredLogin::kIsLoginKey;
    static constexpr const char* kLoginNameKey = StoredLogin::kLoginNameKey;
    static constexpr const char* kLoginPasswordKey = StoredLogin::kLoginPasswordKey;
    static constexpr const char* kDefaultPhoto = "leftnav_headimgdefoult.png";
    // The rich-level circle never shows less than this while logged in, so a start shows.
    static constexpr double kLeastShownProgress = 0.1;

    std::shared_ptr<lumora::UIView> imgView;
    std::shared_ptr<lumora::UIImageView> headimgview;
    std::shared_ptr<lumora::CircularProgressView> circleview;
    std::shared_ptr<lumora::UILabel> username;
    std::shared_ptr<lumora::UILabel> starlabel;
    std::shared_ptr<lumora::UILabel> starttip;
    std::shared_ptr<lumora::UIButton> loginbtn;
    std::shared_ptr<lumora::UIButton> registerbtn;
    std::shared_ptr<lumora::UIButton> userCenterBtn;
    std::shared_ptr<lumora::UIButton> homebtn;
    std::shared_ptr<lumora::UIButton> livingstarbtn;
    std::shared_ptr<lumora::UIButton> rankingbtn;
    std::shared_ptr<lumora::UIButton> topupbtn;
    std::shared_ptr<lumora::UIButton> settingbtn;

    // The row shown as selected (one of the buttons above).
    lumora::UIButton* selectedBtn() const { return m_selectedBtn; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Redraws the header from the current user.
    void loginReloadData() override;
    void loginReload() override { loginReloadData(); }
    // Asks the service for the logged-in user's record, or logs in with the stored account.
    void updateUserInfo() override;
    void showHome() override { actionHome(homebtn.get()); }
    // Fills the current user from a login reply, then the header and the push alias.
    void setUserInfo(const std::string& reply);

    void actionHome(lumora::UIButton* sender);
    void actionLivingStar(lumora::UIButton* sender);
    void actionRanking(lumora::UIButton* sender);
    void actionTopUp(lumora::UIButton* sender);
    void actionSetting(lumora::UIButton* sender);
    void actionUserCenter(lumora::UIButton* sender);
    void actionLogin(lumora::UIButton* sender);
    void actionRegister(lumora::UIButton* sender);

private:
    std::shared_ptr<LeftMenuViewController> self();
    // The views an interface file would hold, in their first places.
    void buildInterface();
    void addRow(std::shared_ptr<lumora::UIButton>& row, const std::string& title, const std::string& icon, lumora::CGFloat y,
                void (LeftMenuViewController::*action)(lumora::UIButton*));
    void selectRow(lumora::UIButton* row);
    // Makes the screen (the registry's screen under `key`) the drawer's centre, closing the menu.
    void setCenter(std::shared_ptr<lumora::UIViewController> screen);
    void showInCenter(const std::string& key);
    void dropUserCenter();
    void showLoginScreen();
    void loginWithStoredAccount();
    // The current user was filled: the header, the user centre and the push alias follow.
    void userFilled();
    // The service refused the stored account (its password changed elsewhere): the user, left
    // logged out, is told so.
    void tellRefusedLogin(const std::string& reason);

    lumora::UIButton* m_selectedBtn = nullptr;
};
