#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lumora;

namespace {

struct Answers : UIAlertViewDelegate {
    std::vector<std::string> log;
    void alertViewClickedButtonAtIndex(UIAlertView* a, int i) override { note("clicked", a, i); }
    void alertViewDidDismissWithButtonIndex(UIAlertView* a, int i) override { note("dismissed", a, i); }
    void note(const char* what, UIAlertView* a, int i)
    {
        log.push_back(std::string(what) + " " + std::to_string(a->tag()) + ":" + std::to_string(i));
    }
};

struct AlertFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    AlertFixture() { window->makeKeyAndVisible(); }
};

TEST_F(AlertFixture, CancelIsZeroOthersFollowAndATapTellsTheDelegate)
{
    auto answers = std::make_shared<Answers>();
    auto alert = std::make_shared<UIAlertView>("提示", "确定要退出房间吗？", answers, "取消",
                                               std::vector<std::string>{"确定", "举报"});
    alert->setTag(7);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "举报");
    alert->show();
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    window->layoutIfNeeded();
    ViewRenderer::renderToPNG(*window, (std::filesystem::temp_directory_path() / "lumora-ui-alert.png").string());

    uitest::tap(*uitest::findByText(*window, "确定"));
    EXPECT_EQ(answers->log, (std::vector<std::string>{"clicked 7:1", "dismissed 7:1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
}

TEST_F(AlertFixture, WithoutCancelTheOthersStartAtZeroAndAGoneDelegateIsSkipped)
{
    auto answers = std::make_shared<Answers>();
    auto alert = std::make_shared<UIAlertView>("", "余额不足", answers, "", std::vector<std::string>{"充值"});
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);
    answers.reset();
    alert->show();
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*window, "充值"));
    EXPECT_FALSE(alert->isVisible());
}

// An alert stands above the application's views until answered, as if in a window of its own:
// a root view set while it shows (the home that follows a launch's guide) goes in beneath it.
TEST_F(AlertFixture, StaysAboveARootViewSetWhileItShows)
{
    auto alert =
        std::make_shared<UIAlertView>("无法保存数据", "数据文件夹无法写入", std::weak_ptr<UIAlertViewDelegate>(), "确定");
    alert->show();
    window->setRootViewController(std::make_shared<UIViewController>());
    EXPECT_EQ(window->subviews().back(), alert);
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*alert, "确定"));
    EXPECT_FALSE(alert->isVisible());
}

} // namespace
