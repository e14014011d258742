/*
 * Drives the home screen through its main, follow, more and search tabs and checks which tab's
 * view exists, when the sign-in marks show and how a request for a login becomes a login screen on
 * the window. The controller refers to its tab views weakly, so lock() tells whether a view is
 * still alive. Sign-in state and the first-boot flag live in process-wide singletons, which the
 * fixture sets before it builds the screen. Login requests arrive as notifications whose object
 * decides how the login screen enters and whom it reports to.
 */
#include "home/LumoraViewController.h"

#include "tests/home/HomeLoopback.h"

#include "account/LoginViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/LiveNotLoginView.h"
#include "shell/ui/PCStackMenu.h"
#include "tests/testkit/KeepRender.h"
#include "tools/standin/StarPages.h"

namespace {

using namespace lumora;

class LumoraViewControllerTest : public HomeLoopbackTest {
protected:
    void SetUp() override
    {
        HomeLoopbackTest::SetUp();
        // Marks the first-boot hint as already seen; otherwise it would lie over the main list and
        // add to the subview counts. It has to be set before the screen is built, because showing
        // the main tab is what brings the hint up.
        UserDefaults::standardUserDefaults().setBool(true, "hadLiveRoom_signinFirstBoot");
        UserInfo::sharedInstance().setIsSignin(true);
        home = std::make_shared<LumoraViewController>();
        window->setRootViewController(home);
    }
    void TearDown() override
    {
        // The singleton outlives the test, so a day left unsigned would carry over into the next
        // one.
        UserInfo::sharedInstance().setIsSignin(true);
        home.reset();
        HomeLoopbackTest::TearDown();
    }
    // Reads the dot's own hidden flag, not that of the button around it. The search tab hides the
    // whole button, and the dot is still expected to be hidden in its own right there.
    bool redDotShows() const { return !home->signInBtn->viewWithTag(LumoraViewController::kRedDotTag)->isHidden(); }
    // The login screen that the window shows last.
    std::shared_ptr<LoginViewController> shownLogin() const
    {
        // viewIfLoaded is asked first because view() would load the view merely by being looked
        // at. A login screen that is not directly on the fixture's window, such as one that has
        // been replaced, counts as not shown.
        if (!home->loginViewController || !home->loginViewController->viewIfLoaded() ||
            home->loginViewController->view()->superview() != window.get())
            return nullptr;
        return std::dynamic_pointer_cast<LoginViewController>(home->loginViewController);
    }

    std::shared_ptr<LumoraViewController> home;
};

TEST_F(LumoraViewControllerTest, ATabIsBuiltOnceWhileShownAndAfreshOnEveryVisit)
{
    ASSERT_TRUE(home->mainPageView.lock());
    EXPECT_EQ(home->mainPageView.lock()->type, "lumorabanner");
    home->actionFollowPage(home->followBtn.get());
    // Keeping this strong reference also holds the old view's address, so a view built later
    // cannot share it and the comparison of pointers below is sound.
    auto follow = home->followView.lock();
    ASSERT_TRUE(follow);
    EXPECT_FALSE(home->mainPageView.lock()) << "the home list ends when its tab is left";
    // Choosing the tab that is already shown keeps its view, and no second one is stacked on it.
    home->actionFollowPage(home->followBtn.get());
    EXPECT_EQ(home->followView.lock(), follow);
    EXPECT_EQ(home->subView->subviews().size(), 1u);

    // Going to another tab and back is what makes a visit new, and the list starts again at page
    // 1.
    home->actionMainPage(home->mainBtn.get());
    home->actionFollowPage(home->followBtn.get());
    EXPECT_NE(home->followView.lock(), follow);
    EXPECT_EQ(home->followView.lock()->page, 1);
    EXPECT_TRUE(uitest::findByText(*home->view(), "关注"));
    EXPECT_FALSE(home->signInBtn->isHidden());

    home->actionSearchPage(home->searchBtn.get());
    EXPECT_TRUE(home->searchView.lock());
    EXPECT_TRUE(home->signInBtn->isHidden());
}

TEST_F(LumoraViewControllerTest, TheMoreMenuSwitchesTheShownListToTheChosenCategory)
{
    // Called directly, without opening the menu, while the main tab is still shown.
    home->chooseMoreCategory(4);
    auto more = home->moreView.lock();
    ASSERT_TRUE(more);
    EXPECT_EQ(more->type, "artist");
    EXPECT_FALSE(home->mainPageView.lock()) << "choosing from another tab removes that tab's view";
    EXPECT_TRUE(uitest::findByText(*home->view(), "艺人"));
    // Now the more tab is already shown, so the same view stays and only its type changes, from
    // artist to history.
    home->chooseMoreCategory(6);
    EXPECT_EQ(home->moreView.lock(), more);
    EXPECT_EQ(more->type, "history");
    // 3 is the index of the more tab, whichever category is chosen in it.
    EXPECT_EQ(home->curSelIndex, 3);
    EXPECT_TRUE(uitest::findByText(*home->view(), "我看过的"));
    EXPECT_FALSE(more->m_notLoginView->isHidden()) << "a logged-out user's history asks for a login";
}

TEST_F(LumoraViewControllerTest, TheMoreMenuShowsEveryCategorysPictures)
{
    home->actionMorePage(home->moreBtn.get());
    // The menu comes up in a window of its own that becomes the key window, so it is looked for
    // there and not in the home view.
    auto overlay = UIWindow::keyWindow();
    ASSERT_TRUE(overlay && overlay != window);
    auto menus = uitest::findAllOfClass<PCStackMenu>(*overlay);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0]->items().size(), LumoraViewController::kMoreCategories.size());
    for (const auto& item : menus[0]->items()) {
        EXPECT_TRUE(item->leftImageView()->image());
        EXPECT_TRUE(item->rightImageView()->image());
    }
    RunLoop::main().advance(std::chrono::seconds(1));
    keepScreenRender("HomeMoreMenu.png");
    menus[0]->dismiss();
    RunLoop::main().advance(std::chrono::seconds(1));
}

TEST_F(LumoraViewControllerTest, TheRedDotMarksAnUnsignedDayOnTheHomeTabOnly)
{
    EXPECT_FALSE(redDotShows()) << "unknown counts as signed";
    // No tab is switched between this line and the next, so the screen has to follow the change of
    // the flag by itself.
    UserInfo::sharedInstance().setIsSignin(false);
    EXPECT_TRUE(redDotShows());
    // The day stays unsigned from here on; the dot goes and returns with the tab alone.
    home->actionFollowPage(home->followBtn.get());
    EXPECT_FALSE(redDotShows());
    home->actionSearchPage(home->searchBtn.get());
    EXPECT_FALSE(redDotShows());
    home->actionMainPage(home->mainBtn.get());
    EXPECT_TRUE(redDotShows());
}

TEST_F(LumoraViewControllerTest, TheFirstBootHintShowsOnceAndATapRemovesIt)
{
    // Undoes the fixture's flag. The main tab was already shown with the flag set, so it must be
    // left and entered again for the hint to be considered.
    UserDefaults::standardUserDefaults().removeObjectForKey("hadLiveRoom_signinFirstBoot");
    home->actionFollowPage(home->followBtn.get());
    home->actionMainPage(home->mainBtn.get());
    // The list and, above it as the last subview, the hint.
    ASSERT_EQ(home->subView->subviews().size(), 2u);
    auto hint = home->subView->subviews().back();
    auto words = uitest::findByText(*hint, LumoraViewController::kFirstBootHintText);
    ASSERT_TRUE(words) << "the arrow comes with words";
    // The intersection equals the words' own frame only if no part of them sticks out of the hint.
    EXPECT_EQ(hint->bounds().intersection(words->frame()), words->frame()) << "within the hint";
    auto recognizers = hint->gestureRecognizers();
    ASSERT_EQ(recognizers.size(), 1u);
    home->bootTapBootView(recognizers.front().get());
    EXPECT_EQ(hint->superview(), nullptr);
    // A second visit, after the hint has been shown, finds the list alone.
    home->actionFollowPage(home->followBtn.get());
    home->actionMainPage(home->mainBtn.get());
    EXPECT_EQ(home->subView->subviews().size(), 1u);
}

// A screen that can ask for a login: as a controller it is the notification's object, and as a
// LoginRefresh it can be the login screen's delegate.
class Asker : public UIViewController, public LoginRefresh {
public:
    int reloads = 0;
    void loginReloadData() override { ++reloads; }
};

// The same for a plain view, to try a request that does not come from a controller.
class AskingView : public UIView, public LoginRefresh {
public:
    AskingView() : UIView(CGRectMake(0, 0, 100, 100)) {}
};

TEST_F(LumoraViewControllerTest, AScreenGetsTheLoginFromTheRightAndALooseViewFromTheBottom)
{
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN);
    EXPECT_FALSE(home->loginViewController) << "a request without an object is ignored";

    auto asker = std::make_shared<Asker>();
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN,
                                                             std::static_pointer_cast<UIViewController>(asker));
    auto overScreen = shownLogin();
    ASSERT_TRUE(overScreen);
    EXPECT_EQ(overScreen->delegate(), asker);
    // Together with the next two lines this is the way in for a screen: the flag stays off and the
    // login ends at the window's origin.
    EXPECT_FALSE(overScreen->isRemoveFromSuperview);
    RunLoop::main().advance(seconds(LumoraViewController::kLoginSlideSeconds));
    EXPECT_EQ(overScreen->view()->frame().origin, CGPointMake(0, 0));

    // A view laid straight on a window, outside any screen.
    auto loose = std::make_shared<AskingView>();
    // A second window without a root controller, so the view has no screen around it to be taken
    // for.
    auto bare = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    bare->addSubview(loose);
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, std::static_pointer_cast<UIView>(loose));
    auto rising = shownLogin();
    ASSERT_TRUE(rising);
    // overScreen still holds the first login screen, so it can be asked about after the controller
    // has let go of it.
    EXPECT_EQ(overScreen->view()->superview(), nullptr) << "the replaced login screen leaves the window";
    EXPECT_EQ(rising->delegate(), loose);
    EXPECT_TRUE(rising->isRemoveFromSuperview);
    RunLoop::main().advance(seconds(LumoraViewController::kLoginRiseSeconds));
    const CGFloat height = UIScreen::mainScreen().bounds().size.height;
    // The risen login leaves 20 points free at the top: on a screen 480 points high it is 460
    // high.
    EXPECT_EQ(rising->view()->frame(), CGRectMake(0, 20, 320, height - 20));

    // A view inside a screen is treated as the screen.
    auto inside = std::make_shared<AskingView>();
    // This view sits in the home controller's view, so the login takes the screen's way in and the
    // flag is off again.
    home->view()->addSubview(inside);
    NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, std::static_pointer_cast<UIView>(inside));
    ASSERT_TRUE(shownLogin());
    EXPECT_FALSE(shownLogin()->isRemoveFromSuperview);
}

TEST_F(LumoraViewControllerTest, SigningInLoggedOutAsksForALoginAfterWhichTheFollowListIsRebuilt)
{
    home->actionFollowPage(home->followBtn.get());
    auto before = home->followView.lock();
    EXPECT_FALSE(before->m_notLoginView->isHidden());
    home->actionSignInPage(home->signInBtn.get());
    EXPECT_FALSE(shownLogin()) << "the overlay comes first";
    // The overlay goes on the window itself, as its last and topmost subview.
    auto overlay = std::dynamic_pointer_cast<LiveNotLoginView>(window->subviews().back());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->frame().size.height, UIScreen::mainScreen().bounds().size.height);
    RunLoop::main().advance(std::chrono::milliseconds(500));
    EXPECT_EQ(overlay->frame().origin.y, 0) << "risen from the bottom";
    // Stands for a tap on the overlay's login button; only this brings up the login screen, with
    // the home as its delegate.
    overlay->actionLogin(nullptr);
    auto login = shownLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->delegate(), std::static_pointer_cast<LoginRefresh>(home));

    // The login is not played through: the flag is set by hand and loginReloadData is called as
    // the delegate would be. The flag and the reply must both be in place before that call,
    // because the rebuilt list reads them.
    UserInfo::sharedInstance().isLogin = true;
    // The user logged in follows the twelve stars the demo user follows.
    service.setReply("MobileService.IndexService.getMyInfoList", {{"status", 1}, {"data", StarPages::page("follow", 1, 81)}});
    home->loginReloadData();
    auto after = home->followView.lock();
    ASSERT_TRUE(after);
    // before is still held, so a new view cannot have taken over its address.
    EXPECT_NE(after, before);
    EXPECT_TRUE(after->m_notLoginView->isHidden());
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return after->anchorCount() == 12; }));
}

} // namespace
