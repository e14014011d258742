// Stored data the disk refuses is told by one alert that says what is wrong: no room (free some
// space), or a data folder that cannot be written at all (mend the folder).
#include "app/AppRunner.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lumora;
namespace fs = std::filesystem;

namespace {

struct BlankDelegate : UIApplicationDelegate {
    bool applicationDidFinishLaunchingWithOptions(UIApplication*, const nlohmann::json&) override
    {
        window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 480));
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<UIWindow> window;
};

} // namespace

TEST(StoredDataNotice, SaysWhetherTheDiskIsFullOrTheDataFolderCannotBeWritten)
{
    const struct {
        const char* what;
        std::function<void(const fs::path& home)> refuse;
        const char* told;
        const char* picture;
    } cases[] = {
        {"a full disk", [](const fs::path& home) { simulateFullDiskUnder(home); }, "存储空间不足",
         "stored-data-disk-full.png"},
        // A place no user, not even root, can write into.
        {"a file in the place of the preferences folder",
         [](const fs::path& home) {
             fs::remove_all(home / "Library/Preferences");
             ASSERT_TRUE(writeFileAtomically(home / "Library/Preferences", std::string("not a folder")));
         },
         "数据文件夹无法写入", "stored-data-folder-not-writable.png"},
    };
    const auto testHome = AppFolders::home();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto home = testHome / "stored-data-notice";
        fs::remove_all(home);
        AppFolders::setHome(home);
        WriteRetry::reset();
        AppOptions options;
        options.display = DisplayMode::Headless;
        options.output = home / "output";
        AppRunner runner(options);
        ASSERT_FALSE(runner.prepare());
        ASSERT_TRUE(runner.launch(std::make_shared<BlankDelegate>(), std::chrono::steady_clock::now()));

        c.refuse(home);
        UserDefaults::standardUserDefaults().setObject("anchor", "lumora_loginName");
        EXPECT_FALSE(UserDefaults::standardUserDefaults().synchronize());
        RunLoop::main().runPending();
        const auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "无法保存数据");
        EXPECT_NE(alerts[0]->message().find(c.told), std::string::npos) << alerts[0]->message();
        ViewRenderer::renderScreenToPNG((testHome / c.picture).string(), 1);

        for (const auto& alert : alerts)
            alert->removeFromSuperview();
        simulateFullDiskUnder({});
        WriteRetry::reset();
        UIApplication::sharedApplication().reset();
        AppFolders::setHome(testHome);
    }
}
