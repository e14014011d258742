/*
 * Tests the bases that screens are built on: first the title bar shared by RootViewController,
 * HVRootViewController and RootView, then the loading row, messages, level icons and geometry that
 * they add. The controllers build their parts when view() is called, so tests call it before
 * reading those fields; RootView has them once constructed. Messages appear as ProgressHUD views
 * inside the screen and disappear as the main run loop is advanced.
 */
#include "shell/ui/HVRootViewController.h"
#include "shell/ui/LMBaseViewController.h"
#include "shell/ui/RootView.h"
#include "shell/ui/RootViewController.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "tests/shell/ui/TestImages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace lumora;

// A screen's title bar parts, whichever base built them, and where its back button sends it.
struct Titled {
    std::string base;
    std::shared_ptr<UIView> content;  // what the back button takes out of its superview
    TitleBarOwner* bar;
    // Owns the object that bar points into. For the two controllers content is only their view, so
    // bar would dangle without it.
    std::shared_ptr<void> keep;
};

std::vector<Titled> titledScreens()
{
    auto root = std::make_shared<RootViewController>();
    auto hv = std::make_shared<HVRootViewController>();
    auto view = std::make_shared<RootView>(CGRectMake(0, 0, 320, 400));
    return {{"RootViewController", root->view(), root.get(), root},
            {"HVRootViewController", hv->view(), hv.get(), hv},
            {"RootView", view, view.get(), view}};
}

TEST(BaseScreens, TitleBarOfEveryBase)
{
    for (auto& screen : titledScreens()) {
        SCOPED_TRACE(screen.base);
        const auto& bar = *screen.bar;
        // These three are dereferenced below, so a missing one ends the test here.
        ASSERT_TRUE(bar.m_titleView && bar.m_titleLabel && bar.backBtn);
        EXPECT_EQ(bar.m_titleView->frame(), CGRectMake(0, 0, 320, 44));
        EXPECT_EQ(bar.m_titleView->backgroundColor(), UIColor::rgb255(38, 38, 38));
        // Centred in the 320 by 44 bar: 60 points are left on either side, and (44 - 20) / 2 = 12
        // above and below.
        EXPECT_EQ(bar.m_titleLabel->frame(), CGRectMake(60, 12, 200, 20));
        EXPECT_EQ(bar.m_titleLabel->textColor(), UIColor::whiteColor());
        EXPECT_EQ(bar.m_titleLabel->font(), UIFont::systemFontOfSize(18));
        EXPECT_EQ(bar.m_titleLabel->textAlignment(), NSTextAlignmentCenter);
        EXPECT_EQ(bar.backBtn->frame(), CGRectMake(9, 0, 37, 44));

        screen.bar->setTitleBarText("设置");
        EXPECT_EQ(bar.m_titleLabel->text(), "设置");
        screen.bar->hideTitleView();
        EXPECT_TRUE(bar.m_titleView->isHidden());
        screen.bar->showTitleView();
        EXPECT_FALSE(bar.m_titleView->isHidden());

        // A plain parent is enough to see the back button work: the tap must take content out of
        // it.
        UIView window(CGRectMake(0, 0, 320, 568));
        window.addSubview(screen.content);
        uitest::tap(*bar.backBtn);
        EXPECT_EQ(screen.content->superview(), nullptr);
    }
}

TEST(BaseScreens, BackButtonOutlivingItsScreenCallsNobody)
{
    // Counts its back presses in a record that outlives it.
    struct CountingScreen : RootViewController {
        std::shared_ptr<int> presses = std::make_shared<int>(0);
        void leftDrawerButtonPress(UIButton*) override { ++*presses; }
    };
    std::shared_ptr<UIButton> button;
    std::shared_ptr<int> presses;
    std::weak_ptr<CountingScreen> gone;
    {
        auto screen = std::make_shared<CountingScreen>();
        // Loading the view creates the title bar, and with it backBtn.
        screen->view();
        button = screen->backBtn;
        presses = screen->presses;
        gone = screen;
        // A press while the screen lives proves that the button is connected; without it the
        // unchanged count at the end would mean nothing.
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_EQ(*presses, 1);
    }
    // The button is still held here, so this also shows that it does not own the screen it reports
    // to.
    ASSERT_TRUE(gone.expired());
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(*presses, 1);
}

TEST(BaseScreens, PortraitOnly)
{
    const std::vector<std::shared_ptr<UIViewController>> screens = {
        std::make_shared<LMBaseViewController>(), std::make_shared<RootViewController>(),
        std::make_shared<HVRootViewController>()};
    for (auto& screen : screens) {
        for (auto o : {UIInterfaceOrientationPortrait, UIInterfaceOrientationLandscapeLeft})
            EXPECT_FALSE(screen->shouldAutorotateToInterfaceOrientation(o));
        // The mask 2 is 1 shifted left by UIInterfaceOrientationPortrait, so it has the portrait
        // bit alone. The older per-orientation question is answered with false even for portrait.
        EXPECT_EQ(screen->supportedInterfaceOrientations(), 2u);
        EXPECT_TRUE(screen->shouldAutorotate());
    }
}

TEST(RootViewController, HiddenLoadingRowUnderTheTitleBar)
{
    auto screen = std::make_shared<RootViewController>();
    screen->view();
    EXPECT_FALSE(screen->isRemoveFromSuperview);
    // The row takes what the 44-point bar leaves of the screen: 568 - 44 = 524.
    EXPECT_EQ(screen->m_aivLoadingView->frame(), CGRectMake(0, 44, 320, 524));
    EXPECT_TRUE(screen->m_aivLoadingView->isHidden());
    // Centred in the row's height, (524 - 20) / 2 = 252. The label starts 5 points after the
    // indicator's right edge at 125.
    EXPECT_EQ(screen->m_activityIndicator->frame(), CGRectMake(105, 252, 20, 20));
    EXPECT_EQ(screen->m_aivLoadingLabel->frame(), CGRectMake(130, 252, 130, 20));
    EXPECT_EQ(screen->m_aivLoadingLabel->textColor(), UIColor::rgb255(85, 85, 85));

    screen->showAivLoadingViewWithText("加载中");
    EXPECT_FALSE(screen->m_aivLoadingView->isHidden());
    EXPECT_TRUE(screen->m_activityIndicator->isAnimating());
    EXPECT_EQ(screen->m_aivLoadingLabel->text(), "加载中");
    // Without a text of its own the call puts the default text back, replacing 加载中.
    screen->showAivLoadingView();
    EXPECT_EQ(screen->m_aivLoadingLabel->text(), "正在载入...");

    // A view added later lies over the loading row, which gives bringAivLoadingViewToFront
    // something to undo.
    screen->view()->addSubview(std::make_shared<UIView>());
    screen->bringAivLoadingViewToFront();
    EXPECT_EQ(screen->view()->subviews().back(), screen->m_aivLoadingView);
}

TEST(RootViewController, MessageHidesTheLoadingRowAndGoesAfterTwoSeconds)
{
    auto screen = std::make_shared<RootViewController>();
    screen->view();
    screen->showAivLoadingView();
    // The loading row is showing at this point, so the checks below prove that the message itself
    // hides it and stops the indicator. The 30 comes out as the HUD's yOffset.
    screen->showMessage("网络不给力", 30);

    EXPECT_TRUE(screen->m_aivLoadingView->isHidden());
    EXPECT_FALSE(screen->m_activityIndicator->isAnimating());
    auto hud = uitest::findOfClass<ProgressHUD>(*screen->view());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->mode(), ProgressHUDModeText);
    EXPECT_EQ(hud->detailsLabelText(), "网络不给力");
    EXPECT_EQ(hud->margin(), 10);
    EXPECT_EQ(hud->yOffset(), 30);

    // At 1.9 s the message is still within its two seconds. The next step completes them and adds
    // the fade, after which the HUD leaves the view.
    RunLoop::main().advance(seconds(1.9));
    EXPECT_EQ(hud->superview(), screen->view().get());
    RunLoop::main().advance(seconds(0.1 + ProgressHUD::kAnimationDuration));
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST(RootViewController, LevelIcons)
{
    // A bundle of our own with a wide rich icon and a narrow star icon.
    const auto bundle = AppFolders::home() / "LevelIconBundle";
    const auto previous = AppFolders::bundle();
    // Only rich 32 and star 35 get a file. Their different widths, 80 and 60, tell below which one
    // was loaded.
    for (auto [type, level, width] : {std::tuple{"rich", 32, 80}, {"star", 35, 60}}) {
        const auto folder = bundle / "VARuz_ADA_Vavazu.bundle" / (std::string("lumora") + type);
        std::filesystem::create_directories(folder);
        solidImage(width, 10, 0xFF00FF00)->writePNG((folder / ("lumora_" + std::string(type) + "_" +
                                                               std::to_string(level) + ".png")).string());
    }
    // The bundle folder is a setting of the whole process, so the previous one is put back at the
    // end of the test.
    AppFolders::setBundle(bundle);

    struct Case {
        const char* type;
        int level;
        double imageWidth;  // 0: no image
        CGSize viewSize;
    };
    // Levels above the highest icon use that icon: rich 40 shows the file for 32, star 40 the one
    // for 35. Rich 5 and -1 find no file. Only a rich icon that was found shrinks the view to 22
    // by 9; star icons and missing ones leave it at 30 by 30.
    const Case cases[] = {{"rich", 40, 80, {22, 9}},   {"rich", 32, 80, {22, 9}}, {"star", 40, 60, {30, 30}},
                          {"star", 35, 60, {30, 30}},  {"rich", 5, 0, {30, 30}},  {"rich", -1, 0, {30, 30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.level));
        UIImageView view(CGRectMake(4, 5, 30, 30));
        // The view starts with an image, so a row with width 0 proves that the old image was
        // cleared.
        view.setImage(solidImage(1, 1, 0xFFFFFFFF));
        RootViewController::setRichOrStarImage(view, c.level, c.type);
        EXPECT_EQ(view.image() ? view.image()->size().width : 0, c.imageWidth);
        EXPECT_EQ(view.frame(), CGRectMake(4, 5, c.viewSize.width, c.viewSize.height));
    }
    AppFolders::setBundle(previous);
}

TEST(RootView, ContentViewAndVisibleLoadingRow)
{
    auto view = std::make_shared<RootView>(CGRectMake(0, 0, 320, 400));
    EXPECT_EQ(view->backgroundColor(), UIColor::rgb255(255, 249, 241));
    EXPECT_EQ(view->subviews().at(0), view->m_titleView);
    EXPECT_EQ(view->subviews().at(1), view->m_subView);
    // The content area lies below the bar: 400 - 44 = 356.
    EXPECT_EQ(view->m_subView->frame(), CGRectMake(0, 44, 320, 356));
    // The loading row belongs to m_subView, so its coordinates start under the title bar. It shows
    // and spins from the start, whereas RootViewController keeps it hidden until asked.
    EXPECT_EQ(view->m_aivLoadingView->superview(), view->m_subView.get());
    EXPECT_FALSE(view->m_aivLoadingView->isHidden());
    EXPECT_TRUE(view->m_activityIndicator->isAnimating());
    EXPECT_EQ(view->m_activityIndicator->frame(), CGRectMake(105, 190, 20, 20));
    EXPECT_EQ(view->m_aivLoadingLabel->frame(), CGRectMake(130, 190, 170, 20));
}

TEST(RootView, MessageTellsItsDelegateWhenHidden)
{
    struct Listener : ProgressHUDDelegate {
        int hidden = 0;
        void hudWasHidden(ProgressHUD*) override { ++hidden; }
    };
    auto listener = std::make_shared<Listener>();
    auto view = std::make_shared<RootView>(CGRectMake(0, 0, 320, 400));
    view->showMessage("已关注", 0, listener);
    EXPECT_TRUE(view->m_aivLoadingView->isHidden());
    RunLoop::main().advance(seconds(2.0 + ProgressHUD::kAnimationDuration));
    // The delegate is told once, after the two seconds and the fade, and by then the HUD is out of
    // the view tree.
    EXPECT_EQ(listener->hidden, 1);
    EXPECT_FALSE(uitest::findOfClass<ProgressHUD>(*view));
}

TEST(HVRootViewController, GeometryQueriesAndFarewell)
{
    // Declared outside the inner block so that it is still capturing when the screen is destroyed
    // at the block's end.
    LogCapture log;
    {
        auto screen = std::make_shared<HVRootViewController>();
        // Before view() is called there is no title bar and its frame is zero, yet the view bounds
        // are already the full screen's.
        EXPECT_EQ(screen->getTitleBarFrame(), CGRectZero);
        EXPECT_EQ(screen->getViewBounds(), CGRectMake(0, 0, 320, 568));
        screen->view();
        EXPECT_EQ(screen->getTitleBarFrame(), CGRectMake(0, 0, 320, 44));
    }
    EXPECT_TRUE(log.contains("Called:'dealloc'"));
}

// Draws a titled screen with its loading row and a Chinese toast; the picture is kept for a
// look, the test only checks that drawing ran and the bar is there.
TEST(BaseScreens, RenderTitledScreen)
{
    auto screen = std::make_shared<RootViewController>();
    screen->view()->setBackgroundColor(UIColor::rgb255(255, 249, 241));
    screen->setTitleBarText("我的关注");
    screen->showMessage("网络连接失败，请稍后再试");
    // Has to follow showMessage, which hides the loading row; in the other order the picture would
    // lack it.
    screen->showAivLoadingView();
    // Runs the message's appearance to its end, so that it is fully drawn.
    RunLoop::main().advance(seconds(ProgressHUD::kAnimationDuration));

    const auto path = AppFolders::home() / "RootViewController.png";
    ASSERT_TRUE(ViewRenderer::renderToPNG(*screen->view(), path.string()));
    auto image = UIImage::imageWithContentsOfFile(path.string());
    ASSERT_TRUE(image);
    // The picture has two pixels per point: 320 points give 640.
    EXPECT_EQ(image->pixelWidth(), 640);
    // These pixels are points (300, 2), inside the bar, and (300, 500), well below it.
    EXPECT_NE(image->pixelAt(600, 4), image->pixelAt(600, 1000)); // the bar stands out from the screen
    // The copy is made only when the environment names a folder, and it replaces the picture of an
    // earlier run.
    if (const char* keep = std::getenv("LUMORA_KEEP_RENDERS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
