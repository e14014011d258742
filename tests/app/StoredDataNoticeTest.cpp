// Stored data the disk refuses is told by one alert that says what is wrong: no room (free some
// space), or a data folder that cannot be written at all (mend the folder). Told under the
// launch's splash, it stays on the screen that follows until the user answers it.
#include "app/AppRunner.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/WarmPages.h"
#include "shell/app/LaunchKeys.h"
#include "shell/app/LumoraAppDelegate.h"
#include "service/PaidSend.h"
#include "service/UserInfo.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"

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

// Moves to a fresh home of its own; however the case ends, the disk takes writes again, nothing
// waits to be written, no alert shows, the application is reset and the test's home is back,
// so that the next case and the later tests of this binary start as usual.
class OwnHome {
public:
    explicit OwnHome(const fs::path& name) : m_home(m_testHome / name)
    {
        fs::remove_all(m_home);
        AppFolders::setHome(m_home);
        WriteRetry::reset();
    }
    ~OwnHome()
    {
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
        simulateFullDiskUnder({});
        WriteRetry::reset();
        UIApplication::sharedApplication().reset();
        AppFolders::setHome(m_testHome);
    }
    const fs::path& path() const { return m_home; }

private:
    const fs::path m_testHome = AppFolders::home();
    const fs::path m_home;
};

// A place no user, not even root, can write into: a file where the folder should be.
void refusePreferencesFolder(const fs::path& home)
{
    fs::remove_all(home / "Library/Preferences");
    ASSERT_TRUE(writeFileAtomically(home / "Library/Preferences", std::string("not a folder")));
}

AppOptions headlessIn(const fs::path& home)
{
    AppOptions options;
    options.display = DisplayMode::Headless;
    options.output = home / "output";
    return options;
}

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
        {"a file in the place of the preferences folder", refusePreferencesFolder, "数据文件夹无法写入",
         "stored-data-folder-not-writable.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnHome home(fs::path(c.picture).stem());
        AppRunner runner(headlessIn(home.path()));
        ASSERT_FALSE(runner.prepare());
        ASSERT_TRUE(runner.launch(std::make_shared<BlankDelegate>(), std::chrono::steady_clock::now()));

        c.refuse(home.path());
        UserDefaults::standardUserDefaults().setObject("anchor", "lumora_loginName");
        EXPECT_FALSE(UserDefaults::standardUserDefaults().synchronize());
        RunLoop::main().runPending();
        const auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "无法保存数据");
        EXPECT_NE(alerts[0]->message().find(c.told), std::string::npos) << alerts[0]->message();
        keepScreenRender(c.picture);
    }
}

namespace {

// The client's own launch, with its splash, against a stand-in service.
class StoredDataNoticeAtLaunch : public ServiceLoopbackTest {
protected:
    void TearDown() override
    {
        WarmPages::releaseAll();
        ServiceLoopbackTest::TearDown();
    }
};

// Whether the alert is the topmost thing on the screen: a tap on its button reaches it, and the
// screen shows its box as the box draws alone, not covered, inside its top corner.
bool onTop(UIAlertView& alert)
{
    auto window = UIWindow::keyWindow();
    auto button = uitest::findByText(alert, "确定");
    if (!window || !button)
        return false;
    const CGPoint centre = button->convertPointToWindow({button->bounds().midX(), button->bounds().midY()});
    UIView& box = *alert.subviews().front();
    const CGPoint corner = {10, 4};
    const CGPoint cornerOnScreen = box.convertPointToWindow(corner);
    return window->hitTest(centre, nullptr) == button &&
           ViewRenderer::renderScreen(1)->pixelAt(int(cornerOnScreen.x), int(cornerOnScreen.y)) ==
               ViewRenderer::render(box, 1)->pixelAt(int(corner.x), int(corner.y));
}

} // namespace

TEST_F(StoredDataNoticeAtLaunch, ToldUnderTheSplashStaysOnTheHomeScreenUntilAnswered)
{
    OwnHome home("stored-data-notice-at-launch");
    // A later launch, which shows the splash; the opening image fails, so the splash ends at once.
    UserDefaults::standardUserDefaults().setBool(true, LaunchKeys::everLaunched);
    service.setReply("MobileService.OpenImgService.getOpenImg", {{"status", 0}, {"errorcode", "no image"}});
    refusePreferencesFolder(home.path());
    AppOptions options = headlessIn(home.path());
    options.webRoot = service.webRoot();
    AppRunner runner(options);
    ASSERT_FALSE(runner.prepare());
    auto app = std::make_shared<LumoraAppDelegate>();
    ASSERT_TRUE(runner.launch(app, std::chrono::steady_clock::now()));
    bool splashGone = false;
    app->afterSplash([&] { splashGone = true; });
    ASSERT_TRUE(waitFor([] { return !UIAlertView::visibleAlerts().empty(); }));
    ASSERT_FALSE(splashGone) << "told while the splash shows";
    const auto alert = UIAlertView::visibleAlerts()[0];
    EXPECT_NE(alert->message().find("数据文件夹无法写入"), std::string::npos) << alert->message();

    ASSERT_TRUE(waitFor([&] { return app->rootDrawer() != nullptr; })) << "the splash fades";
    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashFadeSeconds / 2));
    ASSERT_FALSE(splashGone);
    EXPECT_TRUE(onTop(*alert)) << "above the fading splash";
    RunLoop::main().advance(seconds(LumoraAppDelegate::kSplashFadeSeconds));
    ASSERT_TRUE(splashGone);
    keepScreenRender("stored-data-notice-after-splash.png");
    EXPECT_TRUE(onTop(*alert)) << "above the home screen";

    // Time alone does not end it: the tap on its button does.
    RunLoop::main().advance(seconds(30));
    EXPECT_TRUE(onTop(*alert));
    uitest::tap(*uitest::findByText(*alert, "确定"));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
}

// A paid send whose record the disk refuses asks whether to go all the same; that question says
// the storage refuses it, and is the one thing on the screen, under no notice of its own.
TEST_F(StoredDataNoticeAtLaunch, APaidSendWhoseRecordIsRefusedAsksOneQuestion)
{
    OwnHome home("paid-send-record-refused");
    AppRunner runner(headlessIn(home.path()));
    ASSERT_FALSE(runner.prepare());
    ASSERT_TRUE(runner.launch(std::make_shared<BlankDelegate>(), std::chrono::steady_clock::now()));
    UserInfo& user = UserInfo::sharedInstance();
    user.clear();
    user.isLogin = true;
    user.userId = "10001";
    ServerInfo::sharedInstance().connectedUserId = user.userId;
    service.wallets().set(user.userId, 2000);

    simulateFullDiskUnder(home.path());
    PaidSend::send({{{"mtd", "MobileService.RoomService.addRoomBroadcast"}}, 500, "", "广播"}, [](const auto&) {});
    ASSERT_TRUE(waitFor([] { return PaidSend::asksToSendUnkept(); }));
    RunLoop::main().advance(seconds(0.5)); // every notice that would come has shown
    const auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "无法保存发送记录");
    keepScreenRender("paid-send-record-refused.png");
    uitest::tap(*uitest::findByText(*alerts[0], "取消"));
    EXPECT_FALSE(PaidSend::busy());
    user.clear();
}
