#pragma once
#include "home/LumoraListView.h"
#include "home/LumoraSearchView.h"
#include "shell/ui/DrawerCenterViewController.h"
#include "shell/ui/HomeScreen.h"
#include "shell/ui/LiveNotLoginViewDelegate.h"
#include "shell/ui/LoginRefresh.h"

#include "platform/foundation/Notification.h"

#include <array>
#include <memory>


// The home screen: four tabs (the home list with its banner, the followed stars, star search,
// and "more", a stack menu of seven further categories), the sign-in button with its red dot,
// the first-boot hint and the survey. It is also the application's login presenter: a screen
// or view that needs a login posts LUMORANEEDLOGIN with itself (as a shared UIViewController or
// UIView that is also a LoginRefresh), and gets the login screen with itself as delegate.
class LumoraViewController : public DrawerCenterViewController,
                             public LoginRefresh,
                             public LumoraListLoginTarget,
                             public LiveNotLoginViewDelegate,
                             public HomeTabs {
public:
    static constexpr int kRedDotTag = 1001;
    // The words of the one-time hint at the sign-in button.
    static constexpr const char* kFirstBootHintText = "每天点这里签到，领取好礼";
    static constexpr double kLoginSlideSeconds = 0.35;
    static constexpr double kLoginRiseSeconds = 0.5;
    static constexpr double kNotLoginRiseSeconds = 0.4;

    struct MoreCategory {
        const char* leftImage;
        const char* rightImage;
        const char* title;
        const char* type;
    };
    static const std::array<MoreCategory, 7> kMoreCategories;

    ~LumoraViewController() override;

    std::shared_ptr<lumora::UIView> subView;
    std::shared_ptr<lumora::UIView> btnView;
    std::shared_ptr<lumora::UIButton> mainBtn, followBtn, searchBtn, moreBtn;
    std::shared_ptr<lumora::UIButton> signInBtn;
    std::shared_ptr<RootViewController> loginViewController;

    // The content views, held by subView alone.
    std::weak_ptr<LumoraListView> mainPageView;
    std::weak_ptr<LumoraListView> followView;
    std::weak_ptr<LumoraSearchView> searchView;
    std::weak_ptr<LumoraListView> moreView;
    int curSelIndex = 0;
    int m_selectedMenuIndex = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void showSatisfactionView();

    void actionMainPage(lumora::UIButton* sender);
    void actionFollowPage(lumora::UIButton* sender);
    void actionSearchPage(lumora::UIButton* sender);
    void actionMorePage(lumora::UIButton* sender);
    void actionSignInPage(lumora::UIButton* sender);
    void changeSelectedBtnImg(lumora::UIButton* button);
    void RemovePreView();
    void bootTapBootView(lumora::UIGestureRecognizer* recognizer);
    void hasDailySignin();
    // The choice of the more menu's item `index`.
    void chooseMoreCategory(int index);

    // The login-or-register overlay over the window, rising from the bottom.
    void showNotLoginView();
    // The overlay's login button.
    void login() override { actionLogin(nullptr); }
    void showMainTab() override { actionMainPage(mainBtn.get()); }

    void lumoraNeedLogin(const lumora::Notification& notification);
    void actionLogin(lumora::UIButton* sender) override;
    void loginReloadData() override { refleshControllerView(); }
    void refleshControllerView() override;
    void leftDrawerButtonPress(lumora::UIButton* sender) override;

private:
    std::shared_ptr<LumoraViewController> self();
    void buildTabBar();
    // Selecting the tab already shown does nothing.
    void selectTab(int index, lumora::UIButton* button);
    void showSignInButton(bool subscriptions);
    void addFirstBootHint();
    lumora::CGRect contentFrame() const;
    // The content variable of a tab (0 to 3): its view, and forgetting it.
    std::shared_ptr<lumora::UIView> contentOf(int tab) const;
    void forgetContent(int tab);

    // The tab whose content variable holds the view shown; -1 for none.
    int m_selView = -1;
    // The screen opened over the window by the sign-in button, kept while it shows.
    std::shared_ptr<lumora::UIViewController> m_overWindow;
};
