/*
 * Checks the app delegate's version check: how it compares versions, what it asks the store
 * lookup, and which alert each reply brings. A check runs asynchronously against the loopback
 * service, so the tests wait for its completion block and then read the visible alerts. Alerts and
 * opened addresses are shared by the whole process, which is why they are cleared after each test
 * and alerts also between checks.
 */
#include "shell/app/LumoraAppDelegate.h"

#include "tests/service/ServiceLoopback.h"

#include "platform/foundation/Bundle.h"

#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;

// The bundle's marketing version is 1.1.0 (its build number, 110, is not what the store shows);
// the stand-in's store publishes 1.2.0 under the configured id.
class VersionCheckTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("versionLookupUrl = " + service.webRoot() + "lookup"));
        // The delegate is created directly and not launched, so it gets its window by hand;
        // tapButton later searches that window for the alert's buttons.
        app->window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        app->window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        dismissAlerts();
        UIApplication::sharedApplication().reset();
        ServiceLoopbackTest::TearDown();
    }

    static std::vector<std::string> alertTitles()
    {
        std::vector<std::string> titles;
        for (const auto& alert : UIAlertView::visibleAlerts())
            titles.push_back(alert->title());
        return titles;
    }
    static void dismissAlerts()
    {
        // Takes the alerts away without pressing a button, so no address is opened on the way.
        for (const auto& alert : UIAlertView::visibleAlerts())
            alert->removeFromSuperview();
    }
    // Runs the check to its end; the block runs just before the alerts.
    void check(bool atLaunch)
    {
        bool finished = false;
        // The block only raises a flag. waitFor holds the test until then, so callers can read the
        // alerts as soon as check returns.
        app->checkVersionUpdateAppLanuch(atLaunch, [&] { finished = true; });
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }
    void tapButton(const std::string& title)
    {
        // Lays the window out first, so that the alert's button has its place when the tap is
        // aimed at it.
        app->window->layoutIfNeeded();
        auto button = uitest::findByText(*app->window, title);
        ASSERT_TRUE(button);
        uitest::tap(*button);
    }

    std::shared_ptr<LumoraAppDelegate> app = std::make_shared<LumoraAppDelegate>();
};

} // namespace

TEST_F(VersionCheckTest, MarketingVersionsCompareByComponentWithMissingOnesAsZero)
{
    ASSERT_EQ(Bundle::shortVersionString(), "1.1.0");
    const std::pair<const char*, bool> cases[] = {
        {"1.2", true},   {"2", true},      {"1.1.0.1", true}, {"1.1.1", true}, {"1.1", false},
        {"1.1.0", false}, {"1.0.9", false}, {"0.9.9", false},  {"", false},
    };
    for (const auto& [version, newer] : cases)
        EXPECT_EQ(app->compareVersion(version), newer) << version;
}

TEST_F(VersionCheckTest, ANewerPublishedVersionOffersTheStoresPageAtLaunchToo)
{
    check(true);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"发现新版本"});
    ASSERT_FALSE(service.requests().empty());
    const auto lookup = service.requests().back();
    EXPECT_EQ(lookup.path, "/lookup");
    EXPECT_EQ(lookup.fields.at("id"), ClientConfig::appStoreId());
    EXPECT_EQ(lookup.fields.at("country"), "cn");

    tapButton("下次再说");
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
    // 下次再说 has closed the first alert without opening anything. Handing the delegate a finished
    // result directly brings up a second one, whose path is known to the test.
    app->checkFinished({{"update", true}, {"path", "https://apps.example.invalid/app/lumora"}});
    UIApplication::sharedApplication().setURLOpener([](const std::string&) { return true; }); // a browser is installed
    tapButton("立即更新");
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"https://apps.example.invalid/app/lumora"});
}

// What the user is told of each kind of answer, asked from the settings (not at launch) and at launch.
TEST_F(VersionCheckTest, OtherAnswersSayTheClientIsCurrentOnlyWhenNotAtLaunch)
{
    const std::vector<std::string> current{"当前已是最新版本"}, none;
    struct Case {
        const char* what;
        RawReply reply;
        // asked holds the titles after check(false), atLaunch those after check(true).
        std::vector<std::string> asked, atLaunch;
    };
    // Version 1.1 equals 1.1.0, so it counts as current, as do empty or absent results. A JSON
    // array brings no alert in either mode, while status 500 brings the network message in both.
    const Case cases[] = {
        {"same version", {200, R"({"resultCount":1,"results":[{"version":"1.1"}]})"}, current, none},
        {"nothing found", {200, R"({"resultCount":0,"results":[]})"}, current, none},
        {"results missing", {200, R"({"resultCount":1})"}, current, none},
        {"not a dictionary", {200, R"([1,2])"}, none, none},
        {"failed request", {500, "down"}, {"您当前网络异常，请检查"}, {"您当前网络异常，请检查"}},
    };
    for (const auto& c : cases) {
        service.setRawReply("/lookup", c.reply);
        check(false);
        EXPECT_EQ(alertTitles(), c.asked) << c.what;
        // Alerts stay visible until removed, and these would be counted with those of the launch
        // check.
        dismissAlerts();
        check(true);
        EXPECT_EQ(alertTitles(), c.atLaunch) << c.what << " at launch";
        dismissAlerts();
    }
    // With update false the path is ignored and no alert comes up.
    app->checkFinished({{"update", false}, {"path", "https://apps.example.invalid/app/lumora"}});
    EXPECT_TRUE(alertTitles().empty());
}
