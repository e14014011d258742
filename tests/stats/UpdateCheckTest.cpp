// The update check against the stand-in update-check host, and its dialog.
#include "StatsFixture.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/OtherApplicationLink.h"
#include "tests/testkit/KeepRender.h"
#include "tests/testkit/PrivateDesktop.h"

#include <cmath>

using nlohmann::json;
using namespace std::chrono;

namespace {

using lumora::testkit::PrivateDesktop;

// Runs update checks against a local host and answers their dialogs with real taps. A test sets
// the host's reply, calls check() to get the dialog shown for it, and answer() to press a button;
// what follows is read from the opened addresses, the stored background flag or the window's
// subviews. The layout tests build dialogs directly and need no host. This constant is initialized
// before main runs, so the private desktop is in place before the first test.
[[maybe_unused]] const bool kOwnDesktop = PrivateDesktop::makeBeforeTheTests();

// Takes forceUpdate as JSON because the tests vary its type as well as its value: 0 makes the
// update optional, while null, 1 and "yes" force it.
lumora::PublishedVersion published(json forceUpdate, std::string description = "",
                                   std::string setupFile = "http://127.0.0.1/lumora.ipa")
{
    lumora::PublishedVersion version;
    version.version = "99.0";
    version.description = std::move(description);
    version.setupFile = std::move(setupFile);
    version.forceUpdate = std::move(forceUpdate);
    return version;
}

std::vector<std::string> buttonTitles(const CustomAlertView& dialog)
{
    std::vector<std::string> titles;
    for (const auto& button : dialog.buttons())
        titles.push_back(button->currentTitle());
    return titles;
}

} // namespace

class UpdateCheckTest : public StatsTest {
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        RADOzozu::startWithAppKey(appKey(), 0, "8001");
        // Lets the launch post arrive first, so that a test begins with the agent's start behind
        // it.
        ASSERT_TRUE(waitForPosts(1));
    }

    // Runs one check to its completion and answers the dialog it showed, if any.
    std::shared_ptr<CustomAlertView> check(bool inBackground)
    {
        // Counted beforehand so that exactly one new request can be demanded below. A check that
        // sends nothing, or cannot reach the host, therefore must not go through this helper.
        const size_t asked = updates.questions().size();
        std::optional<bool> completed;
        RADOzozu::checkUpdate(inBackground, [&](bool value) { completed = value; });
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(waitFor([&] { return completed.has_value(); }));
        EXPECT_EQ(completed, true);
        EXPECT_EQ(updates.questions().size(), asked + 1);
        // Gives the dialog time to finish appearing before it is looked up and tapped.
        lumora::RunLoop::main().advance(milliseconds(250));
        auto shown = CustomAlertView::visibleDialogs();
        // An older dialog may still be open, and the last in the list is the one this check has
        // just shown. A null answer means that no dialog is visible.
        return shown.empty() ? nullptr : shown.back();
    }

    void answer(CustomAlertView& dialog, const std::string& title)
    {
        auto button = lumora::uitest::findByText(dialog, title);
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(button) << title;
        lumora::uitest::tap(*button);
        lumora::RunLoop::main().advance(milliseconds(250));
    }
};

TEST_F(UpdateCheckTest, AnOptionalUpdateOffersCancelAndUpgradeWithTheDefaultMessage)
{
    // The empty description is what brings up the default message expected below.
    updates.setLatest(published(0));
    auto dialog = check(false);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, "");
    EXPECT_EQ(dialog->message, "据说升级了新版本之后，会有奖励哦~");
    EXPECT_EQ(buttonTitles(*dialog), (std::vector<std::string>{"取消", "马上升级"}));
    EXPECT_EQ(dialog->messageTextAlignment, 0);

    json question = updates.questions().back();
    // The whole object is compared, so an extra member in the question fails the test as surely as
    // a missing one.
    EXPECT_EQ(question, (json{{"version", lumora::Bundle::shortVersionString()},
                              {"appkey", appKey()},
                              {"edition", "iphone"},
                              {"channels", "8001"}}));
    EXPECT_TRUE(lumora::ViewRenderer::renderScreenToPNG((lumora::AppFolders::home() / "update-optional.png").string()));

    answer(*dialog, "马上升级");
    EXPECT_EQ(lumora::UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"http://127.0.0.1/lumora.ipa"});
    EXPECT_TRUE(CustomAlertView::visibleDialogs().empty());
}

// The update's address comes from the service, unsigned: the desktop is handed only a web page.
// An address that would start another application, or a local launcher, starts nothing: the
// user is told, and the log says why.
TEST_F(UpdateCheckTest, OnlyAWebPageOfTheUpdateReachesTheDesktop)
{
    const auto& desktop = PrivateDesktop::shared();
    desktop.forgetStarts();
    // Removes the fixture's opener, which would accept any address without starting anything.
    // Addresses now go on to the private desktop, which notes what was started.
    lumora::UIApplication::sharedApplication().setURLOpener(nullptr);
    const std::string refused[] = {
        std::string(PrivateDesktop::kOddScheme) + "://run?from=update",
        "file://" + desktop.localLauncher().string(),
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE(address);
        lumora::LogCapture log;
        updates.setLatest(published(0, "", address));
        auto dialog = check(false);
        ASSERT_TRUE(dialog);
        answer(*dialog, "马上升级");
        EXPECT_TRUE(lumora::uitest::findByText(*window, OtherApplicationLink::kCannotOpenText));
        EXPECT_TRUE(log.contains("refused to hand the desktop " + address));
        // The pointer difference numbers the pictures 0 and 1. It works only because the loop
        // variable is a reference into the array; a copy would have an unrelated address.
        keepScreenRender("UpdateAddressRefused" + std::to_string(&address - refused) + ".png");
        // Without this wait the old message could satisfy the next round's search, or spoil the
        // check after the loop that it is absent.
        lumora::RunLoop::main().advance(lumora::seconds(LMProgressHUD::kMessageSeconds + 1)); // the message leaves
    }
    // The accepted page comes last, so the browser's start also marks a moment by which the
    // refused addresses would have shown an effect.
    const std::string page = "https://127.0.0.1/lumora.ipa";
    updates.setLatest(published(0, "", page));
    auto dialog = check(false);
    ASSERT_TRUE(dialog);
    answer(*dialog, "马上升级");
    EXPECT_EQ(desktop.startedOn(PrivateDesktop::Application::WebBrowser, seconds(10)), page);
    EXPECT_FALSE(lumora::uitest::findByText(*window, OtherApplicationLink::kCannotOpenText));
    // Started before the browser, they would have noted their address by now.
    EXPECT_FALSE(desktop.started(PrivateDesktop::Application::OddSchemeHandler));
    EXPECT_FALSE(desktop.started(PrivateDesktop::Application::FileOpener));
}

// Without a forceUpdate member, or with anything but "0", the update is forced and, once
// accepted, a clear cover takes every later touch.
TEST_F(UpdateCheckTest, AForcedUpdateHasOneButtonAndBlocksTheApplicationOnceAccepted)
{
    // Null, a number other than 0 and a text all lead to the single upgrade button, and so to a
    // dialog that cannot be declined.
    for (json force : {json(nullptr), json(1), json("yes")}) {
        updates.setLatest(published(force, "修复了若干问题"));
        auto dialog = check(false);
        ASSERT_TRUE(dialog) << force;
        EXPECT_EQ(buttonTitles(*dialog), std::vector<std::string>{"马上升级"}) << force;
        EXPECT_EQ(dialog->message, "修复了若干问题");
        // Taken while the dialog is still in the window. Afterwards the dialog is gone and the
        // cover has been added, so the count comes out the same.
        const size_t before = window->subviews().size();
        answer(*dialog, "马上升级");
        ASSERT_EQ(window->subviews().size(), before) << "the dialog left, the cover came";
        auto cover = window->subviews().back();
        EXPECT_EQ(cover->frame(), lumora::UIScreen::mainScreen().bounds());
        // The cover takes every touch, so the next round's tap would never reach its button if it
        // stayed.
        cover->removeFromSuperview();
    }
    // One address for each of the three rounds; the cover does not keep the upgrade from opening
    // its page.
    EXPECT_EQ(lumora::UIApplication::sharedApplication().openedURLs().size(), 3u);
}

TEST_F(UpdateCheckTest, NoNewerVersionIsShownOnlyToAForegroundCheck)
{
    updates.setLatest(std::nullopt);
    // The helper still demands a request and a completion here, so the background check did run
    // and merely showed nothing.
    EXPECT_FALSE(check(true));
    auto dialog = check(false);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, "当前已是最新版本");
    EXPECT_EQ(buttonTitles(*dialog), std::vector<std::string>{"关闭"});
    answer(*dialog, "关闭");
    EXPECT_TRUE(lumora::UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(UpdateCheckTest, DecliningAnUpdateFoundAtLaunchStopsLaterBackgroundChecks)
{
    updates.setLatest(published(0));
    auto fromSettings = check(false);
    ASSERT_TRUE(fromSettings);
    answer(*fromSettings, "取消");
    // The key is still absent, not just false: declining in the foreground writes nothing at all.
    EXPECT_FALSE(lumora::UserDefaults::standardUserDefaults().objectForKey(RADOzozu::kShouldCheckVersionInBackgroudKey))
        << "a foreground decline changes nothing";

    auto atLaunch = check(true);
    ASSERT_TRUE(atLaunch) << "a background check shows a newer version";
    // The flag reads true while the launch dialog is open and turns false once it is declined.
    // That false is what holds back the next background check.
    EXPECT_TRUE(lumora::UserDefaults::standardUserDefaults().boolForKey(RADOzozu::kShouldCheckVersionInBackgroudKey));
    answer(*atLaunch, "取消");
    EXPECT_FALSE(lumora::UserDefaults::standardUserDefaults().boolForKey(RADOzozu::kShouldCheckVersionInBackgroudKey));
    EXPECT_TRUE(lumora::UIApplication::sharedApplication().openedURLs().empty());

    bool completed = false;
    // Called directly, because check() waits for a completion and a new request, and a suppressed
    // check gives neither.
    RADOzozu::checkUpdate(true, [&](bool) { completed = true; });
    // Background work is drained first and the main loop after it, so a completion handed from one
    // to the other would have arrived before the expectations.
    RADOzozu::waitForBackgroundWork();
    lumora::RunLoop::main().runPending();
    // The two are the settings check and the launch check above.
    EXPECT_EQ(updates.questions().size(), 2u) << "no request";
    EXPECT_FALSE(completed);
    EXPECT_TRUE(check(false)) << "foreground checks go on";
}

// A dialog answers the check that showed it, even when another check ended meanwhile.
TEST_F(UpdateCheckTest, EachDialogAnswersItsOwnCheck)
{
    // Two dialogs are open at once: the first offers 99.0, the second reports that nothing newer
    // exists. Accepting the first must still open its own address, which fails if a dialog reads
    // the result of the latest check.
    updates.setLatest(published(0));
    auto atLaunch = check(true);
    ASSERT_TRUE(atLaunch);
    updates.setLatest(std::nullopt);
    auto latest = check(false);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->title, "当前已是最新版本");
    answer(*latest, "关闭");
    answer(*atLaunch, "马上升级");
    EXPECT_EQ(lumora::UIApplication::sharedApplication().openedURLs().size(), 1u);
}

TEST_F(UpdateCheckTest, BrokenAnswersAndNoAnswerNeverCrash)
{
    // An error page, cut-off JSON, an array, a bad escape and members of the wrong type all count
    // as "no newer version". Only a readable object with status -10 gives the network message.
    struct Case {
        int status;
        const char* body;
        const char* title; // of the foreground dialog
    } cases[] = {
        {500, "<html><body>Internal Server Error</body></html>", "当前已是最新版本"},
        {200, "{\"status\":0,\"version\":", "当前已是最新版本"},
        {200, "[\"99.0\"]", "当前已是最新版本"},
        {200, "%zz{\"status\":0,\"version\":\"99.0\"}", "当前已是最新版本"},
        {200, "{\"status\":0,\"version\":{\"major\":99},\"forceUpdate\":[0]}", "当前已是最新版本"},
        {200, "{\"status\":-10,\"code\":\"Json serializaion error.\"}", "您当前网络异常，请检查"},
    };
    for (const auto& c : cases) {
        updates.setRawReply(c.status, c.body);
        // The same reply stays silent in the background and shows its dialog in the foreground.
        EXPECT_FALSE(check(true)) << c.body;
        auto dialog = check(false);
        ASSERT_TRUE(dialog) << c.body;
        EXPECT_EQ(dialog->title, c.title) << c.body;
        answer(*dialog, "关闭");
    }

    // With the host gone no question can be counted, so the check is made directly instead of
    // through check(), which expects one more.
    updates.stop();
    std::optional<bool> completed;
    RADOzozu::checkUpdate(false, [&](bool value) { completed = value; });
    ASSERT_TRUE(waitFor([&] { return completed.has_value(); }));
    lumora::RunLoop::main().advance(milliseconds(250));
    auto shown = CustomAlertView::visibleDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title, "您当前网络异常，请检查");
    EXPECT_EQ(buttonTitles(*shown[0]), std::vector<std::string>{"关闭"});
}

TEST_F(UpdateCheckTest, ALongMessageScrollsInABoxCappedBelowTheScreen)
{
    std::string longText;
    // Sixty lines are far more than the box can hold, which forces the height limit and the
    // scrolling.
    for (int i = 0; i < 60; ++i)
        longText += "第" + std::to_string(i + 1) + "条：修复了直播间的若干问题，提升了播放的稳定性。\n";
    updates.setLatest(published(0, longText));
    auto dialog = check(false);
    ASSERT_TRUE(dialog);
    const auto box = dialog->dialogView->frame();
    // On the 568-point screen the box stops at 518. Taking off the 51 points of the button row
    // leaves 467 for the scroll view.
    EXPECT_DOUBLE_EQ(box.size.height, lumora::UIScreen::mainScreen().bounds().size.height - 50);
    EXPECT_DOUBLE_EQ(box.size.width, 290);
    const auto& scroll = dialog->scrollView();
    EXPECT_DOUBLE_EQ(scroll->frame().size.height, box.size.height - 51);
    EXPECT_GT(scroll->contentSize().height, scroll->frame().size.height);
    EXPECT_TRUE(lumora::ViewRenderer::renderScreenToPNG((lumora::AppFolders::home() / "update-long.png").string()));
}

// The box is as high as its container plus the parts in use: 55 for a title, 51 for a row of
// buttons, and a gap of 20 only between a title and a message. The first case therefore adds 106
// to the container, the second 51 and the third 75.
TEST(CustomAlertViewLayout, SizesFollowTitleMessageAndButtons)
{
    struct Case {
        const char* title;
        const char* message;
        std::vector<std::string> buttons;
        double scrollTop;
    } cases[] = {
        {"当前已是最新版本", "", {"关闭"}, 55},
        {"", "短消息", {"取消", "马上升级"}, 0},
        {"标题", "消息", {}, 55},
    };
    for (const auto& c : cases) {
        auto dialog = CustomAlertView::initWithTitle(c.title, c.message, {}, c.buttons);
        dialog->show();
        EXPECT_EQ(dialog->buttons().size(), c.buttons.size());
        const auto box = dialog->dialogView->bounds();
        const double buttons = c.buttons.empty() ? 0 : 51;
        // Looks at the first character, so an empty text counts as absent.
        const double gap = *c.title && *c.message ? 20 : 0;
        EXPECT_DOUBLE_EQ(box.size.height,
                         dialog->containerView->frame().size.height + buttons + gap + (*c.title ? 55 : 0))
            << c.title << c.message;
        EXPECT_DOUBLE_EQ(dialog->scrollView()->frame().origin.y, c.scrollTop);
        for (size_t i = 0; i < dialog->buttons().size(); ++i) {
            // Buttons share the width of 290 equally: one starts at 0, two start at 0 and 145.
            // Without buttons the loop does not run, so there is no division by zero.
            EXPECT_DOUBLE_EQ(dialog->buttons()[i]->frame().origin.x, i * 290.0 / c.buttons.size());
            EXPECT_EQ(dialog->buttons()[i]->tag(), int(i));
        }
        dialog->removeFromSuperview();
    }
}

TEST_F(StatsTest, TheDialogMakesRoomForTheKeyboardAndTurnsWithTheDevice)
{
    auto dialog = CustomAlertView::initWithTitle("当前已是最新版本", "", {}, {"关闭"});
    dialog->show();
    lumora::RunLoop::main().advance(milliseconds(250));
    auto& center = lumora::NotificationCenter::defaultCenter();
    center.postNotificationName(lumora::UIKeyboardWillShowNotification);
    lumora::RunLoop::main().advance(milliseconds(250));
    // The dialog is centred in what the keyboard leaves free: (568 - 216) / 2 = 176. Once the
    // keyboard hides, the centre returns to 284.
    EXPECT_DOUBLE_EQ(dialog->dialogView->center().y, (568 - 216) / 2.0);
    center.postNotificationName(lumora::UIKeyboardWillHideNotification);
    lumora::RunLoop::main().advance(milliseconds(250));
    EXPECT_DOUBLE_EQ(dialog->dialogView->center().y, 568 / 2.0);

    lumora::UIDevice::currentDevice().setOrientation(lumora::UIDeviceOrientationPortraitUpsideDown);
    lumora::RunLoop::main().advance(milliseconds(250));
    const auto turned = dialog->dialogView->transform();
    // For a rotation, a is the cosine and b the sine, so atan2 gives back the angle: upside down
    // is half a turn, or pi.
    EXPECT_NEAR(std::atan2(turned.b, turned.a), M_PI, 1e-9);
    // The device is shared by the whole process, so the orientation is put back for the tests that
    // follow.
    lumora::UIDevice::currentDevice().setOrientation(lumora::UIDeviceOrientationPortrait);
    dialog->close();
    // The dialog needs time on the run loop to leave; only then is its superview expected to be
    // gone.
    lumora::RunLoop::main().advance(milliseconds(250));
    EXPECT_EQ(dialog->superview(), nullptr);
}
