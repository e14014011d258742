/*
 * Checks the paying overlay on a clock that RechargeScreen::advance moves, reading the label, the
 * step count and the delegate calls after each move. show() puts the overlay on the top view of
 * the key window, and with isTimer set a countdown runs from 300. A touch that touchRemove allows,
 * or the end of the countdown, tells the delegate and fades the overlay out. The last test checks
 * the title, account and back button of a PayByBaseVC page.
 */
#include "tests/recharge/RechargeScreen.h"

#include "platform/ui/testing/Touches.h"
#include "recharge/LoadingView.h"
#include "recharge/PayByBaseVC.h"
#include "service/UserInfo.h"

#include <gtest/gtest.h>

using namespace lumora;
using recharge::LoadingView;

namespace {

// Keeps each call in order, so a test can also prove that nobody was told twice.
struct OverlayListener : recharge::LoadingViewDelegate {
    std::vector<std::string> told;
    void actionHideAlertView(const std::string& secondsLeft) override { told.push_back(secondsLeft); }
};

class PayingOverlayTest : public testing::Test {
protected:
    // Sets the options before show(), so that the label has its text and count from the first
    // moment.
    std::shared_ptr<LoadingView> showOverlay(bool isTimer, bool touchRemove)
    {
        auto overlay = LoadingView::init();
        overlay->delegate = listener;
        overlay->isTimer = isTimer;
        overlay->touchRemove = touchRemove;
        overlay->tiplabeltext = "正在为您充值，请稍后";
        overlay->show();
        return overlay;
    }

    RechargeScreen screen;
    std::shared_ptr<UIView> content = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    std::shared_ptr<OverlayListener> listener = std::make_shared<OverlayListener>();
    // The overlay attaches to a subview of the key window, not to the window itself, so without
    // this view it would stay off screen.
    void SetUp() override { screen.window->addSubview(content); }
};

TEST_F(PayingOverlayTest, CoversTheTopMostViewOfTheKeyWindowAndFadesIn)
{
    auto overlay = LoadingView::init();
    overlay->show();
    EXPECT_EQ(overlay->superview(), content.get());
    EXPECT_EQ(overlay->frame(), UIScreen::mainScreen().bounds());
    EXPECT_EQ(overlay->tiplabel->text(), "正在支付");
    RechargeScreen::advance(0.35);
    EXPECT_DOUBLE_EQ(overlay->bgView()->alpha(), 0.7);
    overlay->hideAlertView();
}

TEST_F(PayingOverlayTest, WithoutACountdownTheOwnersTextStays)
{
    auto overlay = showOverlay(false, false);
    overlay->tiplabel->setText("正在提交");
    RechargeScreen::advance(12);
    EXPECT_EQ(overlay->tiplabel->text(), "正在提交");
    EXPECT_EQ(overlay->timerCount(), 300);
    overlay->hideAlertView();
}

TEST_F(PayingOverlayTest, CountdownShowsTheSecondsWithGrowingDots)
{
    auto overlay = showOverlay(true, false);
    EXPECT_EQ(overlay->tiplabel->text(), "正在为您充值，请稍后(300)");
    // `at` counts from show(), so each row advances by the difference. Whole seconds come off 300:
    // 2.3 s shows 298 and 3.2 s shows 297. The dots grow from none to three and start over, at a
    // pace of their own.
    const struct {
        double at;
        const char* shown;
    } cases[] = {
        {0.1, "正在为您充值，请稍后(300)"},   {0.8, "正在为您充值，请稍后.(300)"},
        {1.5, "正在为您充值，请稍后..(299)"}, {2.3, "正在为您充值，请稍后...(298)"},
        {3.2, "正在为您充值，请稍后(297)"},
    };
    double now = 0;
    for (const auto& c : cases) {
        RechargeScreen::advance(c.at - now);
        now = c.at;
        EXPECT_EQ(overlay->tiplabel->text(), c.shown) << "at " << c.at << " s";
    }
    // The triangles turn opposite ways: one turn per 50 steps and per 40 steps.
    EXPECT_NE(overlay->triangle1()->transform(), overlay->triangle2()->transform());
    overlay->hideAlertView();
}

TEST_F(PayingOverlayTest, ATouchClosesOnlyAnOverlayThatAllowsIt)
{
    for (bool touchRemove : {false, true}) {
        listener->told.clear();
        auto overlay = showOverlay(true, touchRemove);
        // 20 whole seconds are gone, which leaves the 280 that the delegate is told.
        RechargeScreen::advance(20.2);
        uitest::tap(*overlay);
        uitest::tap(*overlay); // a second touch while it fades tells nobody again
        RechargeScreen::advance(0.3);
        if (touchRemove) {
            EXPECT_EQ(listener->told, std::vector<std::string>{"280"});
            EXPECT_EQ(overlay->superview(), nullptr);
            EXPECT_FALSE(overlay->isTicking());
        } else {
            EXPECT_TRUE(listener->told.empty());
            EXPECT_EQ(overlay->superview(), content.get());
            overlay->hideAlertView();
            RechargeScreen::advance(0.3);
        }
    }
}

TEST_F(PayingOverlayTest, TheEndOfTheCountdownTellsZeroAndCloses)
{
    auto overlay = showOverlay(true, true);
    // The label reaches (0) at 300 s, but the delegate hears of it only a second later: 300.5 s is
    // still quiet, 301 s is not.
    RechargeScreen::advance(300.5);
    EXPECT_TRUE(listener->told.empty());
    EXPECT_NE(overlay->tiplabel->text().find("(0)"), std::string::npos) << overlay->tiplabel->text();
    RechargeScreen::advance(0.5);
    EXPECT_EQ(listener->told, std::vector<std::string>{"0"});
    RechargeScreen::advance(0.3);
    EXPECT_EQ(overlay->superview(), nullptr);
    // Off screen, the turning stops and nothing is left scheduled for it.
    const int steps = overlay->count();
    RechargeScreen::advance(1);
    EXPECT_EQ(overlay->count(), steps);
}

TEST_F(PayingOverlayTest, AKeyWindowWithoutSubviewsLeavesTheOverlayOffScreen)
{
    auto bare = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    bare->makeKeyAndVisible();
    auto overlay = showOverlay(false, false);
    EXPECT_EQ(overlay->superview(), nullptr);
    RechargeScreen::advance(0.2);
    // An overlay without a superview stops by itself: one step has run and no more follow.
    EXPECT_EQ(overlay->count(), 1);
}

TEST(PayByBaseVCTest, FrameShowsTitleAccountAndClosesWithItsBackButton)
{
    RechargeScreen screen;
    UserInfo::sharedInstance().userName = "晚风听歌";
    UserInfo::sharedInstance().coin = 1234.5;
    struct Page : PayByBaseVC {
        void viewDidLoad() override
        {
            PayByBaseVC::viewDidLoad();
            updateTitle("支付宝充值");
            showAccount();
        }
    };
    auto page = std::make_shared<Page>();
    screen.present(page);
    auto title = std::dynamic_pointer_cast<UILabel>(page->view()->viewWithTag(PayByBaseVC::kTitleLabelTag));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "支付宝充值");
    EXPECT_EQ(page->userName->text(), "晚风听歌");
    EXPECT_EQ(page->xxCount->text(), "1234.50");
    auto overlay = LoadingView::init();
    overlay->show();
    RechargeScreen::advance(0.4);
    RechargeScreen::render("pay-base-with-overlay");
    overlay->hideAlertView();
    RechargeScreen::advance(0.3);

    // The back button is found by its place, as the last child of the page's first subview. A view
    // added there after it would break this lookup.
    auto back = std::dynamic_pointer_cast<UIButton>(page->view()->subviews()[0]->subviews().back());
    ASSERT_TRUE(back);
    uitest::tap(*back);
    RechargeScreen::advance(0.01);
    EXPECT_EQ(screen.root->presentedViewController(), nullptr);
    // UserInfo is shared by the whole process, so the name and coins set above must not reach
    // later tests.
    UserInfo::sharedInstance().clear();
}

} // namespace
