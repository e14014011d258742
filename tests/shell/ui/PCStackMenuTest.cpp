/*
 * Drives a menu of cards that fan out from a point over a dimmed screen, and checks its layout,
 * touch handling and closing. The fixture supplies a key window, a content view lower down that
 * the points are given in, and a list that collects the reported picks. A test opens a menu, moves
 * the main run loop's clock past the 0.2 s fan-out, sends touches and steps the clock again.
 * Positions and alphas take their final values at once, while hiding cards, reporting a pick and
 * letting go of the overlay window wait for the clock.
 */
#include "shell/ui/PCStackMenu.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/testing/Touches.h"
#include "tests/shell/ui/TestImages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using namespace lumora;

// For a pure turn, a is the cosine and b the sine, so atan2 gives back the signed angle between
// -180 and 180: a card turned by -4 degrees yields -4.
double turnDegrees(const UIView& view)
{
    return std::atan2(view.transform().b, view.transform().a) * 180 / std::numbers::pi;
}

// The middle of the turned card itself, in its menu's coordinates: clear of its neighbours.
CGPoint middleOf(const UIView& item)
{
    return item.convertPointToView(CGPointMake(item.bounds().midX(), item.bounds().midY()), item.superview());
}

// A screen below the menu whose content view starts 64 pt down, and the picks the menu reports.
struct StackMenuFixture : ::testing::Test {
    std::shared_ptr<UIWindow> screen = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<UIView> content = std::make_shared<UIView>(CGRectMake(0, 64, 320, 504));
    std::vector<int> picks;

    // The screen is made key first, so that a test can tell whether the menu hands that status
    // back when it closes.
    StackMenuFixture()
    {
        screen->addSubview(content);
        screen->makeKeyAndVisible();
    }
    // A menu left open holds itself through its overlay window: take it down, as a user's last
    // tap would, so that it does not outlive its test.
    ~StackMenuFixture() override
    {
        for (const auto& window : UIWindow::visibleWindows())
            for (const auto& view : window->subviews())
                if (auto menu = std::dynamic_pointer_cast<PCStackMenu>(view))
                    menu->dismiss();
        // dismiss only starts the closing; the menu lets go of its window 0.2 s later, so the
        // clock has to run before the test ends.
        RunLoop::main().advance(seconds(1));
    }

    // Three title cards 40 pt high fanned from (100, 300) on the screen.
    std::shared_ptr<PCStackMenu> open(int direction = 0)
    {
        // The point is in the content view's coordinates: 236 plus the content's 64 pt offset is
        // 300 on the screen.
        auto menu = PCStackMenu::showStackMenu({"a", "b", "c"}, {}, CGPointMake(100, 236), content.get(), 40,
                                               direction, [this](int index) { picks.push_back(index); });
        RunLoop::main().advance(seconds(0.2));
        return menu;
    }
};

TEST_F(StackMenuFixture, CardsStartAtThePointAndFanOutByDirection)
{
    struct Case {
        int direction;
        CGRect start;          // every card before the fan-out, on the screen
        NSTextAlignment alignment;
        CGPoint centre;        // the rotation centre of the first card
        CGFloat thirdMovesBy;  // the third card's centre, down
        double thirdTurn;
    };
    // With the point at (100, 300), a card lies either right of it, 320 - 100 = 220 wide, or left
    // of it, 100 wide. It starts above the point at 300 - 40 = 260, or below it at 300. The third
    // card moves by 80, two card heights, up or down.
    const Case cases[] = {
        {0, CGRectMake(100, 260, 220, 40), NSTextAlignmentLeft, CGPointMake(-320, 308), 80, -4},
        {1, CGRectMake(0, 260, 100, 40), NSTextAlignmentRight, CGPointMake(320, 308), -80, 4},
        {2, CGRectMake(100, 300, 220, 40), NSTextAlignmentLeft, CGPointMake(-320, -300), 80, 4},
        {3, CGRectMake(100, 260, 220, 40), NSTextAlignmentLeft, CGPointMake(-320, 308), -80, -4},
        {4, CGRectMake(0, 300, 100, 40), NSTextAlignmentRight, CGPointMake(320, -300), 80, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        // The longer list sets the number of cards: two titles and three images give three cards,
        // the last with an empty title.
        auto menu = PCStackMenu::makeWithTitles({"a", "b"}, {nullptr, nullptr, nullptr}, CGPointMake(100, 236),
                                                content.get(), 40, c.direction);
        ASSERT_EQ(menu->items().size(), 3u);
        EXPECT_EQ(menu->items()[1]->titleLabel()->text(), "b");
        EXPECT_EQ(menu->items()[2]->titleLabel()->text(), "");
        for (auto& item : menu->items()) {
            EXPECT_EQ(item->frame(), c.start);
            EXPECT_TRUE(item->isHidden());
            EXPECT_EQ(item->alpha(), 0.5);
            EXPECT_EQ(item->titleLabel()->textAlignment(), c.alignment);
        }
        EXPECT_EQ(menu->centerPointForRotation(*menu->items()[0]), c.centre);

        // Taken before show, which puts the cards at their open positions straight away; the
        // checks below need no wait.
        const CGPoint before = menu->items()[2]->center();
        menu->show({});
        auto& third = *menu->items()[2];
        EXPECT_FALSE(third.isHidden());
        EXPECT_EQ(third.alpha(), 1.0);
        EXPECT_DOUBLE_EQ(third.center().y - before.y, c.thirdMovesBy);
        EXPECT_NEAR(turnDegrees(third), c.thirdTurn, 1e-9);
        EXPECT_TRUE(menu->items()[0]->transform().isIdentity());
        menu->dismiss();
        // Lets this menu's overlay go before the next direction opens its own.
        RunLoop::main().advance(seconds(0.2));
    }
}

TEST_F(StackMenuFixture, TwoImageCardsAreAsWideAsTheirRightImage)
{
    const PCStackMenu::Images left(4, solidImage(60, 60, 0xFF00FF00));
    const PCStackMenu::Images right = {solidImage(100, 40, 0xFFFF0000), solidImage(60, 40, 0xFFFF0000)};
    auto menu = PCStackMenu::makeWithImages(left, right, CGPointMake(20, 436), content.get(), 50, 3);
    // Without a right image a card is 68 wide, and a right image adds half its pixel width: 68 +
    // 100 / 2 = 118 and 68 + 60 / 2 = 98.
    const CGFloat widths[] = {118, 98, 68, 68};
    ASSERT_EQ(menu->items().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The cards start above the point: 436 + 64 - 50 = 450.
        EXPECT_EQ(menu->items()[i]->frame(), CGRectMake(20, 450, widths[i], 50));
        EXPECT_EQ(menu->items()[i]->rightImageView()->image(), i < 2 ? right[i] : nullptr);
    }
    ASSERT_TRUE(menu->closeImgView());
    // The close image sits in the screen's bottom right corner: 240 + 80 = 320 and 519 + 49 = 568.
    EXPECT_EQ(menu->closeImgView()->frame(), CGRectMake(240, 519, 80, 49));
    EXPECT_EQ(menu->closeImgView()->superview(), menu.get());
}

// The home's fan: a name card and an icon on each turned card; a tap on either picks that card,
// also where the box around a turned card overlaps the next one.
TEST_F(StackMenuFixture, ATapOnEitherImageOfATurnedCardPicksThatCard)
{
    const PCStackMenu::Images names(5, solidImage(116, 48, 0xFF3366CC)), icons(5, solidImage(64, 64, 0xFFCC3333));
    for (size_t card = 0; card < 5; ++card)
        for (bool onName : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "card " << card << (onName ? " name" : " icon"));
            // Each round opens a fresh menu but reports into the same list, so the last round's
            // pick has to go first.
            picks.clear();
            auto menu = PCStackMenu::makeWithImages(names, icons, CGPointMake(207, 455), content.get(), 40, 3);
            menu->show([this](int index) { picks.push_back(index); });
            RunLoop::main().advance(seconds(0.2));
            const auto& item = *menu->items()[card];
            const auto& image = onName ? *item.leftImageView() : *item.rightImageView();
            // The image's centre is converted through the card's own turn, so the tap lands on the
            // picture as drawn and not where an unturned card would have it.
            uitest::tapAt(*menu, item.convertPointToView(image.center(), menu.get()));
            RunLoop::main().advance(seconds(0.5));
            EXPECT_EQ(picks, std::vector<int>{static_cast<int>(card)});
        }
}

TEST_F(StackMenuFixture, TheMenuDimsTheScreenUntilItCloses)
{
    auto menu = PCStackMenu::makeWithTitles({"a"}, {}, CGPointMake(100, 236), content.get(), 40, 0);
    // Held here because the menu drops its own reference on closing, and the window is examined
    // after that.
    auto window = menu->overlayWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(UIWindow::keyWindow(), window);
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->backgroundColor(), UIColor::colorWithWhite(0, 0.5));
    EXPECT_EQ(menu->window(), window.get());

    menu->dismiss();
    // The two steps add up to 0.2 s and pin the moment of closing: still open at 0.19, gone at
    // 0.2.
    RunLoop::main().advance(seconds(0.19));
    EXPECT_TRUE(menu->overlayWindow());
    RunLoop::main().advance(seconds(0.01));
    EXPECT_FALSE(menu->overlayWindow());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(UIWindow::keyWindow(), screen); // the screen below takes touches again
}

TEST_F(StackMenuFixture, ATapOnACardCollapsesTheOthersThenReportsIt)
{
    auto menu = open();
    auto& items = menu->items();
    // Every card collapses onto the first card's place, so its frame is noted as the target before
    // the tap.
    const CGRect first = items[0]->frame();
    uitest::tapAt(*menu, middleOf(*items[1]));

    EXPECT_TRUE(items[1]->isHighlighted());
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(items[i]->frame(), first);
        EXPECT_EQ(items[i]->alpha(), 0.3);
    }
    // Closing after a pick has two stages. For 0.1 s the other cards fold away and are then
    // hidden; the picked card then folds for another 0.2 s, and only at 0.3 s is the pick reported
    // and the window let go.
    RunLoop::main().advance(seconds(0.1));
    EXPECT_TRUE(items[0]->isHidden());
    EXPECT_TRUE(items[2]->isHidden());
    EXPECT_FALSE(items[1]->isHidden());
    EXPECT_EQ(items[1]->frame(), first);
    EXPECT_EQ(items[1]->alpha(), 0.5);

    RunLoop::main().advance(seconds(0.19));
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(menu->overlayWindow());
    RunLoop::main().advance(seconds(0.01));
    EXPECT_EQ(picks, std::vector<int>{1});
    EXPECT_FALSE(menu->overlayWindow());
}

// The highlight follows the finger and goes out when it leaves the cards. Only the card under the
// finger at the lift counts, so starting on the first card, or straying to (10, 10) on the way,
// does not matter.
TEST_F(StackMenuFixture, TheCardUnderTheFingerWhenItLiftsIsPicked)
{
    auto menu = open();
    auto& items = menu->items();
    uitest::Finger finger(*menu, middleOf(*items[0]));
    EXPECT_TRUE(items[0]->isHighlighted());
    finger.move(middleOf(*items[2]));
    EXPECT_FALSE(items[0]->isHighlighted());
    EXPECT_TRUE(items[2]->isHighlighted());
    finger.move(CGPointMake(10, 10));
    EXPECT_FALSE(items[2]->isHighlighted());
    finger.move(middleOf(*items[2]));
    finger.lift();
    RunLoop::main().advance(seconds(0.3));
    EXPECT_EQ(picks, std::vector<int>{2});
}

TEST_F(StackMenuFixture, ATapOutsideClosesWithoutAPick)
{
    auto menu = open();
    uitest::tapAt(*menu, CGPointMake(10, 10));
    // With nothing picked there is no second stage: all cards fold together and fade to 0.3.
    for (auto& item : menu->items()) {
        EXPECT_EQ(item->frame(), menu->items()[0]->frame());
        EXPECT_EQ(item->alpha(), 0.3);
    }
    RunLoop::main().advance(seconds(1));
    EXPECT_TRUE(picks.empty());
    EXPECT_FALSE(menu->overlayWindow());
}

TEST_F(StackMenuFixture, TwoFingersChangeNothing)
{
    auto menu = open();
    auto item = menu->items()[1];
    const CGPoint p = middleOf(*item);
    // The set is built by hand and passed straight to the menu, with one touch on a card and one
    // off it. The first touch alone would highlight the card, so the missing highlight shows that
    // the pair is ignored.
    UITouchSet touches = {std::make_shared<UITouch>(item, p), std::make_shared<UITouch>(item, CGPointMake(5, 5))};
    UIEvent event(touches);
    menu->touchesBegan(touches, &event);
    EXPECT_FALSE(item->isHighlighted());
    menu->touchesEnded(touches, &event);
    RunLoop::main().advance(seconds(1));
    EXPECT_TRUE(picks.empty());
    // The touch off the cards must not close the menu either.
    EXPECT_TRUE(menu->overlayWindow());
}

TEST_F(StackMenuFixture, TouchesWhileClosingAreIgnored)
{
    auto menu = open();
    auto items = menu->items();
    // Taken while the fan is open, because the first tap moves the cards at once and this point
    // could not be worked out afterwards.
    const CGPoint onThird = middleOf(*items[2]);
    uitest::tapAt(*menu, middleOf(*items[1]));
    // 0.05 s is inside the first closing stage, before any card is hidden or the pick is reported.
    RunLoop::main().advance(seconds(0.05));
    uitest::tapAt(*menu, onThird);         // would pick again
    uitest::tapAt(*menu, CGPointMake(10, 10)); // would drop the window before the pick is reported
    EXPECT_FALSE(items[2]->isHighlighted());
    EXPECT_TRUE(items[1]->isHighlighted());
    RunLoop::main().advance(seconds(1));
    EXPECT_EQ(picks, std::vector<int>{1});
}

} // namespace
