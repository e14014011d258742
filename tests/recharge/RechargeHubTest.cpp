/*
 * Taps the recharge hub's own buttons and checks what follows: the page presented, a login
 * notification, or the state of the status bar. StoreFixture supplies a logged-in user and a reset
 * store queue, RechargeScreen a key window whose root presents the hub, and ChannelHub the choice
 * between the store channel and the others. Delays and animations run as a test advances the main
 * run loop. The page maker, the login and the status bar are process-wide, so TearDown puts them
 * back.
 */
#include "recharge/LMPayByAllViewController.h"

#include "recharge/AppStoreViewController.h"
#include "recharge/PayByAlipayVC.h"
#include "recharge/PayByMobleCardView.h"
#include "recharge/UnionPayCardVC.h"
#include "tests/recharge/RechargeScreen.h"
#include "tests/recharge/StoreFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/BundleImage.h"

#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;
using namespace lumora::uitest;

namespace {

// The hub with its channel chosen by the test.
class ChannelHub : public LMPayByAllViewController {
public:
    explicit ChannelHub(bool appStore) : m_appStore(appStore) {}

protected:
    bool isAppStoreChannel() const override { return m_appStore; }

private:
    bool m_appStore;
};

class RechargeHubTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        screen = std::make_unique<RechargeScreen>();
        // The address of loginAsks is the observer's key, which keeps this registration apart from
        // those StoreFixture makes under the fixture's own address. An ask is stored as the
        // identity of its note's object, so a test can tell which hub asked.
        NotificationCenter::defaultCenter().addObserver(
            &loginAsks, [this](const Notification& note) { loginAsks.push_back(note.object.identity()); }, LUMORANEEDLOGIN);
    }
    void TearDown() override
    {
        // The observer goes first because its handler writes into this fixture. The hub and the
        // screen are let go before StoreFixture::TearDown clears the user and the queue they were
        // built on.
        NotificationCenter::defaultCenter().removeObserver(&loginAsks);
        LMPayByAllViewController::paymentPage(LMPayByAllViewController::PayTypeMobileCard) = m_phoneCardPage;
        hub.reset();
        screen.reset();
        UIApplication::sharedApplication().setStatusBarHidden(false);
        StoreFixture::TearDown();
    }

    // The back flag is set before the presentation loads the view. The half second lets the
    // presentation settle, yet stays short of the one second after which a logged-out hub in the
    // store channel asks for a login.
    std::shared_ptr<ChannelHub> present(bool appStore, bool isBack = true)
    {
        hub = std::make_shared<ChannelHub>(appStore);
        hub->setIsBack(isBack);
        screen->root->presentViewController(hub, false);
        RechargeScreen::advance(0.5);
        return hub;
    }

    std::unique_ptr<RechargeScreen> screen;
    std::shared_ptr<ChannelHub> hub;
    std::vector<const void*> loginAsks;

private:
    // Copied when the fixture is constructed, before a test body can replace the maker.
    // paymentPage gives access to a shared entry, so a replacement would last into later tests if
    // TearDown did not write this copy back.
    LMPayByAllViewController::PageMaker m_phoneCardPage
        = LMPayByAllViewController::paymentPage(LMPayByAllViewController::PayTypeMobileCard);
};

TEST_F(RechargeHubTest, FourMethodsEachNamedUnderItsButtonOutsideTheStoreChannel)
{
    present(false);
    EXPECT_FALSE(hub->paybyappstore());
    struct Method {
        std::shared_ptr<UIButton> button;
        const char* title;
        CGRect frame;
    };
    // The buttons form a two by two grid of 75-point squares. A label's top is 86 below its
    // button's top, so the first row's labels start at 94 + 86 = 180, 11 points under the buttons'
    // lower edge at 169.
    const Method methods[] = {{hub->alipayByn, "支付宝充值", CGRectMake(52, 94, 75, 75)},
                              {hub->mobleBtn, "手机卡充值", CGRectMake(193, 94, 75, 75)},
                              {hub->depositBtn, "储蓄卡充值", CGRectMake(52, 212, 75, 75)},
                              {hub->creditBtn, "信用卡充值", CGRectMake(193, 212, 75, 75)}};
    for (const auto& m : methods) {
        SCOPED_TRACE(m.title);
        EXPECT_EQ(m.button->frame(), m.frame);
        EXPECT_TRUE(m.button->isExclusiveTouch());
        auto label = findByText(*hub->view(), m.title);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->frame().origin.x, m.frame.origin.x) << "the label stands under its button";
        EXPECT_EQ(label->frame().origin.y, m.frame.origin.y + 86);
    }
    EXPECT_TRUE(findByText(*hub->view(), "充值"));
    EXPECT_TRUE(findByText(*hub->view(), "请选择您的充值方式:"));
    EXPECT_EQ(hub->backBtn->imageForState(UIControlStateNormal), BundleImage::named("topup_backbtnn"));
    RechargeScreen::render("recharge-hub-methods");
}

TEST_F(RechargeHubTest, TheStoreChannelLaysTheAppStorePanelOverTheMethods)
{
    present(true);
    auto panel = hub->paybyappstore();
    ASSERT_TRUE(panel);
    const CGRect bounds = hub->view()->bounds();
    EXPECT_EQ(panel->frame(), CGRectMake(0, 44, bounds.size.width, bounds.size.height - 44));
    EXPECT_EQ(panel->superview(), hub->view().get());
    tap(*hub->mobleBtn);
    EXPECT_FALSE(hub->presentedViewController()) << "the panel covers the buttons";
    EXPECT_EQ(panel->userName->text(), "lumora_demo");
    RechargeScreen::render("recharge-hub-store");
}

TEST_F(RechargeHubTest, EachMethodOpensItsPageWithoutAnimation)
{
    present(false);
    struct Method {
        std::shared_ptr<UIButton> button;
        // The deposit and credit pages are both UnionPay card pages, so the checks cast to the
        // concrete class; a cast to their common base would still pass with the two buttons
        // swapped.
        std::function<bool(UIViewController*)> isItsPage;
    };
    const Method methods[] = {
        {hub->alipayByn, [](UIViewController* p) { return dynamic_cast<PayByAlipayVC*>(p) != nullptr; }},
        {hub->mobleBtn, [](UIViewController* p) { return dynamic_cast<PayByMobleCardView*>(p) != nullptr; }},
        {hub->depositBtn, [](UIViewController* p) { return dynamic_cast<PayByDepositVC*>(p) != nullptr; }},
        {hub->creditBtn, [](UIViewController* p) { return dynamic_cast<PayByCreditVC*>(p) != nullptr; }},
    };
    for (const auto& m : methods) {
        tap(*m.button);
        auto page = hub->presentedViewController();
        ASSERT_TRUE(page);
        EXPECT_TRUE(m.isItsPage(page.get()));
        hub->dismissViewControllerAnimated(false);
        RechargeScreen::advance(0.5);
    }
    EXPECT_TRUE(loginAsks.empty());
}

TEST_F(RechargeHubTest, AMethodAskedForWithoutLoginOpensAfterTheLogin)
{
    // A plain controller takes the place of the phone card page. The maker returns this very
    // object, so comparing pointers after the login proves that the page came from the entry of
    // the method tapped earlier.
    auto page = std::make_shared<UIViewController>();
    LMPayByAllViewController::paymentPage(LMPayByAllViewController::PayTypeMobileCard) = [page] { return page; };
    UserInfo::sharedInstance().isLogin = false;
    present(false);
    tap(*hub->mobleBtn);
    EXPECT_EQ(loginAsks, std::vector<const void*>{hub.get()});
    EXPECT_EQ(hub->paytype(), LMPayByAllViewController::PayTypeMobileCard);
    EXPECT_FALSE(hub->presentedViewController());

    UserInfo::sharedInstance().isLogin = true;
    hub->loginReloadData();
    EXPECT_EQ(hub->presentedViewController(), page);
}

TEST_F(RechargeHubTest, InTheStoreChannelALoginIsAskedForASecondAfterTheHubIsBuilt)
{
    UserInfo::sharedInstance().isLogin = false;
    // Built by hand because the half second in present() would upset the timing: at 0.99 seconds
    // there must be no ask yet, and at 0.99 + 0.02 = 1.01 exactly one.
    hub = std::make_shared<ChannelHub>(true);
    hub->setIsBack(true);
    screen->root->presentViewController(hub, false);
    // With nobody logged in, the panel and the four buttons start out disabled, so a tap cannot
    // pick another method before the ask goes out.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{hub->paybyappstore(), hub->alipayByn, hub->mobleBtn,
                                                                 hub->depositBtn, hub->creditBtn})
        EXPECT_FALSE(view->isUserInteractionEnabled());
    RechargeScreen::advance(0.99);
    EXPECT_TRUE(loginAsks.empty());
    RechargeScreen::advance(0.02);
    EXPECT_EQ(loginAsks, std::vector<const void*>{hub.get()});
    EXPECT_EQ(hub->paytype(), LMPayByAllViewController::PayTypeAppStore);

    UserInfo::sharedInstance().isLogin = true;
    UserInfo::sharedInstance().userName = "lumora_demo";
    hub->loginReloadData();
    auto store = std::dynamic_pointer_cast<AppStoreViewController>(hub->presentedViewController());
    ASSERT_TRUE(store);
    EXPECT_TRUE(findByText(*store->view(), "苹果充值"));
    // Back on the hub, its own panel takes taps again and shows the user now logged in.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{hub->paybyappstore(), hub->alipayByn, hub->mobleBtn,
                                                                 hub->depositBtn, hub->creditBtn})
        EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_EQ(hub->paybyappstore()->userName->text(), "lumora_demo");
}

// The four method buttons send their actions to the hub's target, the hub itself unless set.
TEST_F(RechargeHubTest, TheMethodButtonsTellTheHubsTarget)
{
    present(false);
    EXPECT_EQ(hub->target.lock(), hub);

    UserInfo::sharedInstance().isLogin = false;
    auto opener = std::make_shared<ChannelHub>(false);
    auto second = std::make_shared<ChannelHub>(false);
    // The target is set before view() first loads the screen. With nobody logged in the tap
    // becomes a login ask, which shows where the action arrived: opener posts it and remembers the
    // type, while the tapped hub stays at PayTypeNone.
    second->target = opener;
    second->view();
    tap(*second->mobleBtn);
    EXPECT_EQ(loginAsks, std::vector<const void*>{opener.get()});
    EXPECT_EQ(opener->paytype(), LMPayByAllViewController::PayTypeMobileCard);
    EXPECT_EQ(second->paytype(), LMPayByAllViewController::PayTypeNone);
}

TEST_F(RechargeHubTest, TheBackButtonHidesTheStatusBarAgainOnlyWhenTheOpenerAsked)
{
    for (bool hideAgain : {true, false}) {
        SCOPED_TRACE(hideAgain);
        // Hidden again at the start of each round, so the hub has to bring the bar back itself.
        // After the back button it must be hidden in the first round and still shown in the
        // second.
        UIApplication::sharedApplication().setStatusBarHidden(true);
        present(false);
        EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden()) << "the hub shows the status bar";
        hub->setIsNeedStatusBarHidden(hideAgain);
        tap(*hub->backBtn);
        RechargeScreen::advance(1);
        EXPECT_FALSE(screen->root->presentedViewController());
        EXPECT_EQ(UIApplication::sharedApplication().isStatusBarHidden(), hideAgain);
    }
    // Leaving any other way leaves the bar as it is.
    present(false);
    hub->setIsNeedStatusBarHidden(true);
    screen->root->dismissViewControllerAnimated(false);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
}

TEST_F(RechargeHubTest, AsTheDrawersCentreItsButtonOpensTheMenu)
{
    // setIsBack is not called here, and the button carries the menu image instead of the back
    // image. The drawer is the window's root, so the tap opens its left side and dismisses
    // nothing.
    auto centre = std::make_shared<ChannelHub>(false);
    auto drawer = std::make_shared<DrawerController>(centre, std::make_shared<UIViewController>());
    screen->window->setRootViewController(drawer);
    RechargeScreen::advance(0.5);
    EXPECT_EQ(centre->backBtn->imageForState(UIControlStateNormal), BundleImage::named("topup_navleftmenubtnn"));
    tap(*centre->backBtn);
    RechargeScreen::advance(1);
    EXPECT_EQ(drawer->openSide(), DrawerSide::Left);
    EXPECT_EQ(drawer->centerViewController(), centre) << "the hub stays";
}

TEST_F(RechargeHubTest, LaidIntoAnotherScreenItSlidesOutToTheRight)
{
    auto host = std::make_shared<UIViewController>();
    screen->window->addSubview(host->view());
    hub = std::make_shared<ChannelHub>(false);
    hub->setIsBack(true);
    // The hub's view is a plain subview here, so there is no presentation to dismiss; leaving
    // means moving the view and taking it out of its parent.
    host->view()->addSubview(hub->view());
    hub->backBtn->addTarget(std::static_pointer_cast<LMPayByAllViewController>(hub),
                            &LMPayByAllViewController::dismissTopUpView, UIControlEventTouchUpInside);
    tap(*hub->backBtn);
    RechargeScreen::advance(0.1);
    EXPECT_TRUE(hub->view()->superview()) << "gone only once the slide ends";
    // By 0.1 + 0.25 = 0.35 seconds after the tap the slide must be over. The view ends one full
    // width to the right, for example at x 320 when it is 320 wide.
    RechargeScreen::advance(0.25);
    EXPECT_FALSE(hub->view()->superview());
    EXPECT_EQ(hub->view()->frame().origin.x, hub->view()->frame().size.width);
    EXPECT_EQ(hub->view()->frame().origin.y, 0);
}

} // namespace
