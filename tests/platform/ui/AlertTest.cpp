/*
 * Shows alerts over a 320 x 568 window and checks their button indices, their place above other
 * views, their layout and what the delegate hears. show() is given no window, so the fixture makes
 * its own key and visible first. Tests lay out the window before they measure or tap, then find
 * buttons by title and touch them as a user would. Pictures go to the temporary folder for people
 * to look at; no test compares them.
 */
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>

using namespace lumora;

namespace {

struct Answers : UIAlertViewDelegate {
    std::vector<std::string> log;
    void alertViewClickedButtonAtIndex(UIAlertView* a, int i) override { note("clicked", a, i); }
    void alertViewDidDismissWithButtonIndex(UIAlertView* a, int i) override { note("dismissed", a, i); }
    // Writes what happened, then the alert's tag and the button's index: a tap on button 1 of an
    // alert tagged 7 gives "clicked 7:1".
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
    // A tag other than zero shows in the log that the delegate was handed this very alert.
    alert->setTag(7);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "举报");
    alert->show();
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
    window->layoutIfNeeded();
    ViewRenderer::renderToPNG(*window, (std::filesystem::temp_directory_path() / "lumora-ui-alert.png").string());

    uitest::tap(*uitest::findByText(*window, "确定"));
    // Cancel holds 0, so the first of the others is 1. The click comes before the dismissal, and
    // by then the alert has left the list of visible ones.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"clicked 7:1", "dismissed 7:1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
}

TEST_F(AlertFixture, WithoutCancelTheOthersStartAtZeroAndAGoneDelegateIsSkipped)
{
    auto answers = std::make_shared<Answers>();
    auto alert = std::make_shared<UIAlertView>("", "余额不足", answers, "", std::vector<std::string>{"充值"});
    // Without a cancel title there is no cancel index, and the others take the numbers from 0
    // instead of 1.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 0);
    // The alert holds its delegate weakly, so this ends it before the tap; the button must still
    // dismiss the alert.
    answers.reset();
    alert->show();
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*window, "充值"));
    EXPECT_FALSE(alert->isVisible());
}

// An alert stands above the application's views until answered, as if in a window of its own:
// a root view set while it shows (the home that follows a launch's guide) goes in beneath it,
// and so does a screen presented meanwhile (a room a link opens over a page's question).
TEST_F(AlertFixture, StaysAboveAScreenShownWhileItShows)
{
    // The second case presents from the window's root controller, so one has to be there before
    // the cases run.
    window->setRootViewController(std::make_shared<UIViewController>());
    const std::pair<const char*, std::function<void()>> shows[] = {
        {"a root view", [&] { window->setRootViewController(std::make_shared<UIViewController>()); }},
        {"a presented screen", [&] { window->rootViewController()->presentViewController(std::make_shared<UIViewController>(), false); }},
    };
    for (const auto& [what, show] : shows) {
        SCOPED_TRACE(what);
        auto alert =
            std::make_shared<UIAlertView>("无法保存数据", "数据文件夹无法写入", std::weak_ptr<UIAlertViewDelegate>(), "确定");
        alert->show();
        show();
        // The last subview is drawn on top. The screen was added after the alert, so plain adding
        // would have left the alert beneath it.
        EXPECT_EQ(window->subviews().back(), alert);
        window->layoutIfNeeded();
        // Searches inside the alert, and the tap goes through only if nothing the new screen
        // brought covers the button.
        uitest::tap(*uitest::findByText(*alert, "确定"));
        EXPECT_FALSE(alert->isVisible());
    }
}

// However long the message, the box stays on the screen with every button in reach: the message
// shows what fits of it. Side by side and stacked buttons alike.
TEST_F(AlertFixture, AMessageTallerThanTheScreenLeavesEveryButtonOnItAndTappable)
{
    std::string message;
    // Compares bytes, not characters: the text grows sentence by sentence until it reaches two
    // mebibytes, far more than a screen can show.
    while (message.size() < 2 * 1024 * 1024)
        message += "广播（500星币）：网络连接中断，目前未扣费。";
    // With the cancel button these make two and three buttons, which covers both ways of arranging
    // them.
    const std::vector<std::vector<std::string>> rows = {{"仍然发送"}, {"确定", "举报"}};
    for (const auto& others : rows) {
        SCOPED_TRACE(others.front());
        auto answers = std::make_shared<Answers>();
        auto alert = std::make_shared<UIAlertView>("上次发送的结果未知", message, answers, "取消", others);
        alert->show();
        window->layoutIfNeeded();
        ViewRenderer::renderToPNG(*window, (std::filesystem::temp_directory_path() /
                                            ("lumora-ui-alert-long-" + std::to_string(others.size()) + ".png"))
                                               .string());
        for (const std::string& title : {std::string("取消"), others.front()}) {
            auto button = uitest::findByText(*alert, title);
            ASSERT_TRUE(button);
            // Brought into the window's coordinates, since the button's own frame is relative to
            // the view that holds it.
            const CGRect shown = button->convertRectToView(button->bounds(), window.get());
            EXPECT_GE(shown.minY(), 0) << title;
            EXPECT_LE(shown.maxY(), window->bounds().maxY()) << title;
        }
        uitest::tap(*uitest::findByText(*alert, others.front()));
        // The alert has no tag set, so the log shows 0, and the first other button is 1 after
        // cancel.
        EXPECT_EQ(answers->log, (std::vector<std::string>{"clicked 0:1", "dismissed 0:1"}));
        EXPECT_FALSE(alert->isVisible());
    }
}

// A message that wraps never leaves its last character alone on a line: its lines even out in as
// many lines; one that ends with a fuller line, or fits one, keeps the alert's whole width.
TEST_F(AlertFixture, AMessageNeverLeavesItsLastCharacterAloneOnALine)
{
    const struct {
        const char* message;
        bool evened;
    } messages[] = {
        {"正在确认充值结果，星币到账后会告诉您", true},
        {"正在确认充值结果，星币到账后会告诉您，如有问题请在左侧菜单查看星币余额", true},
        {"无法确认充值结果，请稍后在左侧菜单查看星币余额", false},
        {"余额不足", false},
    };
    for (const auto& m : messages) {
        SCOPED_TRACE(m.message);
        auto alert = std::make_shared<UIAlertView>("提示", m.message, std::weak_ptr<UIAlertViewDelegate>(), "确定");
        alert->show();
        window->layoutIfNeeded();
        // findByText gives a plain view; the label itself is needed for its font, so that the
        // measuring below wraps as the label does.
        auto label = std::dynamic_pointer_cast<UILabel>(uitest::findByText(*alert, m.message));
        ASSERT_TRUE(label);
        const std::string text = m.message;
        // Cuts by bytes: the last character of each message takes three in UTF-8, the same as the
        // one measured here.
        const std::string lastGone = text.substr(0, text.size() - std::string("您").size());
        TextLayout::Style style{label->font(), {label->bounds().width(), 0}};
        // Were the last character alone on its line, the text without it would need one line fewer
        // and measure lower. Say the second line held just that character: the shortened text
        // would be one line high against two.
        EXPECT_EQ(TextLayout::measure(lastGone, style).height, TextLayout::measure(text, style).height)
            << "the last line holds more than the last character";
        // Now measures at the full text width, the box less 32 points. Equal heights mean that
        // narrowing the label to even out its lines did not cost another line.
        style.constraint.width = UIAlertView::kWidth - 32;
        EXPECT_EQ(label->bounds().height(), TextLayout::measure(text, style).height) << "in as many lines";
        // The label is narrower than the full width just for the messages marked as evened; the
        // others keep all of it.
        EXPECT_EQ(label->bounds().width() < style.constraint.width, m.evened);
        if (m.evened)
            ViewRenderer::renderToPNG(*window, (std::filesystem::temp_directory_path() /
                                                ("lumora-ui-alert-evened-" + std::to_string(text.size()) + ".png"))
                                                   .string());
        // No button is tapped here, so the alert is taken off by hand before the next message's
        // alert is shown.
        alert->removeFromSuperview();
    }
}

} // namespace
