/*
 * Walks the survey pop-up from the home screen's appearance to the posted answer and the return of
 * the main window, with a loopback server receiving the posts. The stored launchCount decides
 * whether the home screen brings the pop-up up; the pop-up then hangs on the main window, where
 * attachedTo finds it. The fixture keeps window, pop-up and card between helper calls, so
 * homeAppears, showSurvey or show has to run before a test reads alert. Animations and the delayed
 * removal are stepped by advancing the main run loop, while posts are awaited on the service.
 */
#include "home/LumoraViewController.h"
#include "shell/ui/GSIAlertVC.h"
#include "shell/ui/OTSBaseAlertVC.h"

#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/KeepRender.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/CAAnimation.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>


namespace {

using namespace lumora;

// The survey as the home screen shows it on the third launch, over a main window, with the
// survey service on the stand-in.
class SurveyTest : public ServiceLoopbackTest {
protected:
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        ASSERT_FALSE(ClientConfig::apply("surveyWebRoot = " + service.webRoot() + "survey/"));
        mainWindow = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
        mainWindow->makeKeyAndVisible();
        // With a count of 4 the home screen shows no survey, so a test that wants one must store 3
        // first.
        UserDefaults::standardUserDefaults().setInteger(4, "launchCount");
    }

    // A survey left open stays attached to its window: take it down, as the user's answer would.
    void TearDown() override
    {
        // Asks the window and not the alert field, because a test may have reset or replaced the
        // field while a pop-up is still attached.
        if (auto open = OTSBaseAlertVC::attachedTo(mainWindow.get()))
            open->dismiss(false);
        // Lets work that a dismissal has put off run before the base class tears down the service.
        RunLoop::main().advance(std::chrono::seconds(1));
        ServiceLoopbackTest::TearDown();
    }

    // Opens a pop-up around any content, without the home screen or launchCount. Only alert is
    // set; card keeps its old value.
    void show(std::shared_ptr<UIViewController> content)
    {
        alert = std::make_shared<OTSBaseAlertVC>();
        content->view()->setFrame(CGRectMake(0, 0, 230, 186));
        alert->setContentViewController(content);
        alert->show();
    }
    // The home screen appears on a launch with the given count; the survey it shows, if any.
    void homeAppears(int launchCount)
    {
        UserDefaults::standardUserDefaults().setInteger(launchCount, "launchCount");
        auto home = std::make_shared<LumoraViewController>();
        // The home screen is in no window here, so both halves of its appearance are called by
        // hand. It is released on return, and the pop-up lives on through the main window.
        home->beginAppearanceTransition(true, false);
        home->endAppearanceTransition();
        alert = OTSBaseAlertVC::attachedTo(mainWindow.get());
        // card is null when no pop-up is attached and also when its content is of another type, so
        // a non-null card means that a survey is showing.
        card = alert ? std::dynamic_pointer_cast<GSIAlertVC>(alert->contentViewController()) : nullptr;
    }
    void showSurvey()
    {
        homeAppears(3);
        ASSERT_TRUE(card);
    }

    // The one answer the survey service received.
    FormFields postedAnswer()
    {
        // EXPECT is used because ASSERT cannot return from a function with a result. Unless
        // exactly one request came in, the fields are empty and the caller's checks fail too, so a
        // test that posts repeatedly must clear the requests in between.
        EXPECT_TRUE(service.waitForRequests(1, kExchangeWait));
        auto received = service.requests();
        if (received.size() != 1)
            return {};
        EXPECT_EQ(received[0].path, "/survey/default/save");
        return received[0].fields;
    }

    std::shared_ptr<UIWindow> mainWindow;
    std::shared_ptr<OTSBaseAlertVC> alert;
    std::shared_ptr<GSIAlertVC> card;
};

TEST_F(SurveyTest, OnlyTheThirdLaunchShowsTheSurveyOnce)
{
    // Showing the survey itself moves the count on: the row with 3 ends at 4, a count that shows
    // nothing, while the other rows leave their count as it was.
    struct Case {
        int launchCount;
        bool shown;
        int countAfter;
    } cases[] = {{1, false, 1}, {2, false, 2}, {3, true, 4}, {4, false, 4}, {5, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launchCount);
        homeAppears(c.launchCount);
        EXPECT_EQ(bool(card), c.shown);
        EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("launchCount"), c.countAfter);
        if (!alert)
            continue;
        EXPECT_TRUE(alert->alertWindow()->isKeyWindow());
        // The home screen appearing again in the same launch does not ask a second time.
        auto first = alert;
        // Stores 4 and looks the pop-up up again; equality with first proves that the open one was
        // neither replaced nor lost.
        homeAppears(c.countAfter);
        EXPECT_EQ(alert, first);
        // Without animation the pop-up detaches at once. The next row, with count 4, would
        // otherwise still find it on the window.
        first->dismiss(false);
    }
}

// The screen shows the card over the darkened home screen, and a touch goes to the pop-up.
TEST_F(SurveyTest, TheScreenShowsTheCardOverTheDarkenedHome)
{
    // The count must be 3 before the home screen becomes the root, since that is what makes it
    // appear. It is a real root here, unlike in homeAppears, so that it is drawn behind the
    // pop-up.
    UserDefaults::standardUserDefaults().setInteger(3, "launchCount");
    auto home = std::make_shared<LumoraViewController>();
    mainWindow->setRootViewController(home);
    alert = OTSBaseAlertVC::attachedTo(mainWindow.get());
    ASSERT_TRUE(alert);
    // Finishes the entrance, so that the card has its full size when its pixels are read.
    RunLoop::main().advance(seconds(OTSBaseAlertVC::kShowDuration));

    EXPECT_EQ(UIWindow::visibleWindows().back(), alert->alertWindow());
    EXPECT_EQ(UIWindow::windowAt(CGPointMake(20, 300)), alert->alertWindow());
    keepScreenRender("SurveyOverHome.png");
    auto screen = ViewRenderer::renderScreen();
    // The main window drawn by itself gives the undarkened colour to compare with.
    auto alone = ViewRenderer::render(*mainWindow);
    // Outside the card the home screen shows, darkened; the card itself is white.
    const int titleBar[] = {2 * 160, 2 * 22}, card[] = {2 * 60, 2 * 360};
    // Samples are points doubled into pixels: the title bar at point (160, 22) is pixel (320, 44).
    // Point (60, 360) is inside the card, which spans 45 to 275 across and 191 to 377 down.
    EXPECT_NE(screen->pixelAt(titleBar[0], titleBar[1]), alone->pixelAt(titleBar[0], titleBar[1]));
    // The mask drops alpha, so this rules out plain black: the darkening must let the home screen
    // through.
    EXPECT_NE(screen->pixelAt(titleBar[0], titleBar[1]) & 0xFFFFFFu, 0u);
    EXPECT_EQ(screen->pixelAt(card[0], card[1]), 0xFFFFFFFFu);

    alert->dismiss(false);
    // No run loop time passes after the dismissal, so touches and pixels must return to the main
    // window immediately.
    EXPECT_EQ(UIWindow::windowAt(CGPointMake(20, 300)), mainWindow);
    EXPECT_EQ(ViewRenderer::renderScreen()->pixelAt(titleBar[0], titleBar[1]), alone->pixelAt(titleBar[0], titleBar[1]));
}

TEST_F(SurveyTest, CardIsCentredInItsOwnDarkenedWindow)
{
    showSurvey();
    auto window = alert->alertWindow();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->backgroundColor(), UIColor::colorWithWhite(0.3, 0.3));
    // Centred on a 320 by 568 screen: (320 - 230) / 2 = 45 and (568 - 186) / 2 = 191.
    EXPECT_EQ(alert->contentView()->frame(), CGRectMake(45, 191, 230, 186));
    EXPECT_EQ(card->view()->frame(), CGRectMake(0, 0, 230, 186));
    EXPECT_EQ(card->parentViewController(), alert.get());

    auto question = std::dynamic_pointer_cast<UILabel>(uitest::findByText(*card->view(), "您对哈凡璐摩满意吗？"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->frame(), CGRectMake(0, 0, 230, 57));
    EXPECT_EQ(question->textColor(), UIColor::rgb255(85, 179, 80));
    const char* answers[] = {"满意", "不满意", "不回答"};
    for (int i = 0; i < 3; ++i) {
        // Tags 900 to 902 run from top to bottom in the order of answers, with tops at 57.5, 100.5
        // and 143.5.
        auto button = std::dynamic_pointer_cast<UIButton>(card->view()->viewWithTag(900 + i));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->titleForState(UIControlStateNormal), answers[i]);
        EXPECT_EQ(button->frame(), CGRectMake(0, 57.5 + 43 * i, 230, 43));
        EXPECT_TRUE(button->backgroundImageForState(UIControlStateHighlighted));
    }

    // The frames above hold from the start, but a picture of the card at full size needs the
    // entrance to be over.
    RunLoop::main().advance(seconds(OTSBaseAlertVC::kShowDuration));
    keepRender(*window, "Survey.png");
}

// The card's shown scale through its entrance and its exit, against the key frames' values.
TEST_F(SurveyTest, TheCardBouncesInAndShrinksOut)
{
    showSurvey();
    auto& layer = alert->contentView()->layer();
    // The entrance is stored under "bouce" and the exit under "bounce". They are two separate
    // keys, and each lookup must use its own.
    ASSERT_TRUE(std::dynamic_pointer_cast<CAKeyframeAnimation>(layer.animationForKey("bouce")));
    auto shownScale = [&] { return layer.presentationLayer().transform.m11; };
    EXPECT_NEAR(shownScale(), 0.01, 1e-9);
    const std::pair<double, double> entrance[] = {{0.2, 1.2}, {0.1, 0.9}, {0.2, 1}};
    // The steps add up: scale 1.2 at 0.2 s, 0.9 at 0.3 s and 1 at 0.5 s, when the animation leaves
    // the layer.
    for (const auto& [step, scale] : entrance) {
        RunLoop::main().advance(seconds(step));
        EXPECT_NEAR(shownScale(), scale, 1e-6);
    }
    EXPECT_FALSE(layer.animationForKey("bouce"));

    alert->dismiss(true);
    ASSERT_TRUE(std::dynamic_pointer_cast<CAKeyframeAnimation>(layer.animationForKey("bounce")));
    EXPECT_NEAR(shownScale(), 1, 1e-9);
    RunLoop::main().advance(seconds(0.04));
    EXPECT_NEAR(shownScale(), 1.2, 1e-6);
    // The view's own transform already holds the final 0.01 while the presentation layer still
    // shows 1.2, so the card stays small when the animation ends.
    EXPECT_EQ(alert->contentView()->transform(), CGAffineTransformMakeScale(0.01, 0.01));
}

TEST_F(SurveyTest, AnAnswerIsPostedThenTheCardShrinksAway)
{
    struct Case {
        const char* tapped;
        const char* posted;
    } cases[] = {{"满意", "1"}, {"不满意", "2"}, {"不回答", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        // postedAnswer accepts a single request, so the previous row's post has to go first.
        service.clearRequests();
        showSurvey();
        // A weak handle can show at the end of the row that the pop-up was destroyed, without
        // itself keeping it alive.
        std::weak_ptr<OTSBaseAlertVC> weakAlert = alert;
        alert.reset(); // the main window keeps the pop-up alive while it shows
        uitest::tap(*uitest::findByText(*card->view(), c.tapped));

        auto form = postedAnswer();
        EXPECT_EQ(fieldValue(form, "id"), ClientConfig::surveyId());
        EXPECT_EQ(fieldValue(form, "data[795]"), c.posted);
        EXPECT_EQ(fieldValue(form, "data[796]"), Bundle::shortVersionString());
        // An answer by button leaves the count at the 4 that showing the survey stored.
        EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("launchCount"), 4);

        auto shown = weakAlert.lock();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->contentView()->transform(), CGAffineTransformMakeScale(0.01, 0.01));
        // A strong reference held past this point would keep the pop-up from expiring below.
        shown.reset();
        RunLoop::main().advance(seconds(OTSBaseAlertVC::kDismissDelay));
        EXPECT_EQ(OTSBaseAlertVC::attachedTo(mainWindow.get()), nullptr);
        EXPECT_TRUE(mainWindow->isKeyWindow());
        card.reset();
        EXPECT_TRUE(weakAlert.expired());
    }
}

TEST_F(SurveyTest, TappingTheDarkenedAreaCountsAsNoAnswer)
{
    showSurvey();
    auto window = alert->alertWindow();
    // Point (20, 40) is left of the card's edge at 45 and above its top at 191.
    uitest::tapAt(*window, CGPointMake(20, 40));

    EXPECT_TRUE(alert->closed());
    EXPECT_EQ(fieldValue(postedAnswer(), "data[795]"), "3");
    // Showing takes the count from 3 to 4, and closing without choosing a button adds one more.
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("launchCount"), 5);
    // Closed does not yet mean detached: the pop-up stays on the main window until kDismissDelay
    // has passed.
    EXPECT_EQ(OTSBaseAlertVC::attachedTo(mainWindow.get()), alert);
    RunLoop::main().advance(seconds(OTSBaseAlertVC::kDismissDelay));
    EXPECT_EQ(OTSBaseAlertVC::attachedTo(mainWindow.get()), nullptr);
    // After removal the pop-up still holds its content, while its window has given up its subviews
    // and root controller.
    EXPECT_EQ(alert->contentViewController(), card);
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_FALSE(window->rootViewController());
}

// Fast taps while the card shrinks away reach nothing: one answer is posted, one launch counted.
TEST_F(SurveyTest, TapsOnAClosingPopUpAreIgnored)
{
    struct Case {
        const char* name;
        std::vector<const char*> taps;  // an answer's title, or "" for the darkened area
        const char* posted;
        int launchCount;
    } cases[] = {
        {"five taps on the darkened area", {"", "", "", "", ""}, "3", 5},
        {"an answer tapped twice, then the darkened area", {"不满意", "不满意", ""}, "2", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        showSurvey();
        auto window = alert->alertWindow();
        // Held for the whole loop, because the taps go on after the first one has closed the
        // pop-up.
        auto answers = card->view();
        for (const char* title : c.taps) {
            if (*title)
                uitest::tap(*uitest::findByText(*answers, title));
            else
                uitest::tapAt(*window, CGPointMake(20, 40));
        }
        EXPECT_EQ(fieldValue(postedAnswer(), "data[795]"), c.posted);
        RunLoop::main().advance(seconds(OTSBaseAlertVC::kDismissDelay));
        // The requests are counted only after the delay and settle, so that a second post would
        // have had time to arrive.
        settle();
        EXPECT_EQ(service.requests().size(), 1u);
        EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey("launchCount"), c.launchCount);
        EXPECT_EQ(OTSBaseAlertVC::attachedTo(mainWindow.get()), nullptr);
    }
}

// A content that does not listen for the close is closed all the same.
TEST_F(SurveyTest, TapOutsideClosesAnyContent)
{
    auto plain = std::make_shared<UIViewController>();
    show(plain);
    // A content of the card's size ends at 275 across and 377 down, so (300, 550) is outside it.
    uitest::tapAt(*alert->alertWindow(), CGPointMake(300, 550));
    EXPECT_TRUE(alert->closed());
    RunLoop::main().advance(seconds(OTSBaseAlertVC::kDismissDelay));
    EXPECT_EQ(OTSBaseAlertVC::attachedTo(mainWindow.get()), nullptr);
    settle();
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(SurveyTest, ANegativeAnswerIsSentAsNoAnswer)
{
    // The card posts without ever being shown. -1 belongs to no button and goes out as "3", the
    // same as 不回答.
    auto survey = std::make_shared<GSIAlertVC>();
    survey->uploadSatisfaction(-1);
    EXPECT_EQ(fieldValue(postedAnswer(), "data[795]"), "3");
}

} // namespace
