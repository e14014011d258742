// The screens reach the bottom of the window (no status bar is drawn above them), and the
// login's account drop-down opens at once below the account field, moving the password down.
#include "account/LoginViewController.h"
#include "home/TopViewController.h"
#include "shell/app/ScreenRegistry.h"
#include "showroom/StarCenterViewController.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScreen.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

CGFloat screenBottom()
{
    return UIScreen::mainScreen().bounds().size.height;
}

// Where the view's bottom edge lies on the screen.
CGFloat bottomOnScreen(UIView& view)
{
    // Bounds are in the view's own coordinates. Converting them through its superviews lets a
    // nested table be compared with screenBottom().
    return view.convertRectToView(view.bounds(), nullptr).maxY();
}

} // namespace

TEST(ScreenFit, TheRankingsTheProgrammesAndTheProfileReachTheBottom)
{
    ScreenRegistry registry;
    auto rankings = std::dynamic_pointer_cast<TopViewController>(registry.show("topViewController"));
    auto programmes = std::dynamic_pointer_cast<StarCenterViewController>(registry.show("starCenterViewController"));
    auto profile = registry.show("userCenterViewController");
    ASSERT_TRUE(rankings && programmes && profile);
    // Asking for the view loads it, and the outlets measured below are read only after that. The
    // registry's value() returns the screens already shown and makes no new ones.
    for (const auto& screen : {registry.value("topViewController"), registry.value("starCenterViewController"), profile})
        screen->view();
    EXPECT_EQ(bottomOnScreen(*rankings->m_tableView), screenBottom());
    EXPECT_EQ(bottomOnScreen(*programmes->tableView()), screenBottom());
    EXPECT_EQ(bottomOnScreen(*profile->view()), screenBottom());
}

TEST(ScreenFit, TheAccountDropDownOpensQuicklyAndKeepsThePasswordInSight)
{
    auto login = std::make_shared<LoginViewController>();
    login->view();
    // At least the bottom, not exactly: the login view may reach past the screen but must not end
    // above it.
    EXPECT_GE(bottomOnScreen(*login->view()), screenBottom()) << "nothing below shows through";
    // Two remembered names; the open list measured below is 62 points high for them.
    login->listArray = {"newcomer", "lumora_demo"};
    login->downListAct(login->downBtn.get());
    // The drop-down moves over time, so the frames are read after 0.3 seconds. That also sets the
    // limit for how long opening may take.
    RunLoop::main().advance(seconds(0.3));
    const CGRect list = login->listTable->frame();
    EXPECT_EQ(list.size.height, 62);
    EXPECT_GE(login->pwdTF->frame().origin.y, list.maxY()) << "the password lies below the open list";
    EXPECT_GE(login->loginBtn->frame().origin.y, login->pwdTF->frame().maxY());
    keepRender(*login->view(), "login-drop-down.png");

    // The same action toggles: a second call folds the list to height 0 and the password field
    // returns to y = 114.
    login->downListAct(login->downBtn.get());
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(login->listTable->frame().size.height, 0);
    EXPECT_EQ(login->pwdTF->frame().origin.y, 114) << "back in its place";
}
