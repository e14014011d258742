// The settings screen's update-check row against the stand-in update-check host: its busy
// indicator runs until the check has answered, which a foreground check always does.
#include "StatsFixture.h"

#include "account/MoreViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "service/UserInfo.h"

using namespace std::chrono;

TEST_F(StatsTest, TheSettingsRowChecksInTheForegroundAndStopsItsIndicatorOnceAnswered)
{
    UserInfo::sharedInstance().clear();
    RADOzozu::startWithAppKey(appKey(), 0, "1009");
    auto settings = std::make_shared<MoreViewController>();
    window->addSubview(settings->view());
    const int row = MoreViewController::CheckUpdate - MoreViewController::entryOfRow(0);
    settings->tableViewDidSelectRowAtIndexPath(settings->m_tableView.get(), lumora::NSIndexPath::indexPathForRow(row, 0));
    lumora::RunLoop::main().advance(milliseconds(200));
    ASSERT_TRUE(settings->activingView);
    EXPECT_TRUE(settings->activingView->isAnimating());

    ASSERT_TRUE(waitFor([&] { return settings->activingView == nullptr; }));
    lumora::RunLoop::main().advance(milliseconds(250));
    auto shown = CustomAlertView::visibleDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title, "当前已是最新版本");
    ASSERT_EQ(updates.questions().size(), 1u);
    EXPECT_EQ(updates.questions()[0]["channels"], "1009");
}
