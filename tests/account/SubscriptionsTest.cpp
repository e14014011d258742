/*
 * Checks the grid of stars whose broadcasts the user is notified of, the panel that adds stars to
 * it, and a star's page opened over it. The screen tests log in, may subscribe some stars directly
 * through the service, then open the screen and reach the panel by the grid's add button. A change
 * made on a card goes to the service, and the grid catches up separately, so tests wait for the
 * card and for the grid's list. HeldReplies keeps an answer back where a test must act while a
 * request is still running.
 */
#include "account/AddSubscribeStarView.h"
#include "account/SubscribeViewController.h"
#include "account/UserInfoViewController.h"
#include "shell/ui/LMProgressHUD.h"
#include "tests/account/ProfileScreensTest.h"
#include "tests/testkit/HeldReplies.h"
#include "tools/standin/SubscribeDesk.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

class SubscriptionsTest : public ProfileScreensTest {
protected:
    void SetUp() override
    {
        ProfileScreensTest::SetUp();
        service.seedDemoData(); // the add panel lists the twelve stars the demo user follows
    }
    // The screen as the live room opens it (modally), loaded.
    std::shared_ptr<SubscribeViewController> openScreen()
    {
        auto screen = std::make_shared<SubscribeViewController>();
        drawer->presentViewController(screen, false);
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns one.
        EXPECT_TRUE(waitForList(*screen));
        return screen;
    }
    bool waitForList(SubscribeViewController& screen)
    {
        // The add button exists only once a list has been set, and the loading view leaves its
        // parent when loading ends. Both are needed before a test may tap anything.
        return waitFor([&] { return screen.subStarView->addButton && !screen._loadView->superview(); });
    }
    // Subscribes the demo user to a star through the service, as a card would.
    void subscribe(const std::string& star)
    {
        // The callback ignores its arguments, so done says that an answer came, not that the star
        // was accepted. Waiting for it keeps stars subscribed in a row in that order, which the
        // delete test relies on.
        bool done = false;
        AppHttpRequest::httpPostRequestWithBlock(nullptr, "MServices.php", HttpRequestMethod::packageAddSubWithStarID(star, "0"),
                                                 [&](auto&&...) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }
    static std::vector<std::string> gridUsers(const SubscribeStarView& grid)
    {
        std::vector<std::string> users;
        // An entry without a userId becomes an empty string, so the comparison in the test fails
        // visibly instead of the id being skipped.
        for (const auto& entry : grid.getSubscribeList())
            users.push_back(entry.value("userId", ""));
        return users;
    }
    // The delete button under the grid's entry `index`.
    static std::shared_ptr<UIButton> deleteButton(SubscribeStarView& grid, int index)
    {
        // The tag gives the entry's index but may be shared by other buttons of the same entry.
        // The height of 20 picks out the delete button.
        for (auto& button : uitest::findAllOfClass<UIButton>(*grid.scrollView))
            if (button->tag() == index && button->frame().size.height == 20)
                return button;
        return nullptr;
    }
    std::shared_ptr<AddSubscribeStarView> openPanel(SubscribeViewController& screen)
    {
        uitest::tap(*screen.subStarView->addButton);
        auto panel = screen.addView;
        EXPECT_TRUE(panel);
        // The panel sends its first request only after this delay, so the clock must be moved on
        // before waiting for stars.
        advance(AddSubscribeStarView::kFirstRequestDelay);
        EXPECT_TRUE(waitFor([&] { return panel->anchorCount > 0; }));
        return panel;
    }
    ConcernCell& card(AddSubscribeStarView& panel, int row)
    {
        // Layout runs first, so that the quilt view has a cell to give for the row.
        panel.quiltView->layoutIfNeeded();
        // The list keeps the cell alive while the caller holds a plain reference to it, even if
        // the grid lets it go. It also makes cards.back() the card asked for last, which the
        // waiting lambdas use.
        cards.push_back(std::dynamic_pointer_cast<ConcernCell>(panel.quiltView->cellAtIndexPath({0, row})));
        EXPECT_TRUE(cards.back());
        return *cards.back();
    }
    std::vector<std::shared_ptr<ConcernCell>> cards;
};

TEST(SubscribeStarViewTest, SlotsFillRowsOfThreeThenTheAddButtonThenTheRules)
{
    auto grid = std::make_shared<SubscribeStarView>(CGRectMake(0, 44, 320, 504));
    grid->setData({{"list", nlohmann::json::array()}});
    ASSERT_TRUE(grid->addButton);
    // With no entries the add button takes the first slot, at 18, 0. It sits in the slot after the
    // last entry.
    EXPECT_EQ(grid->addButton->frame(), CGRectMake(18, 0, 85, 85));
    ASSERT_TRUE(uitest::findByText(*grid, "设置开播通知的主播，当开播后将会给你发送消息通知。"));
    EXPECT_EQ(uitest::findByText(*grid, "设置开播通知的主播，当开播后将会给你发送消息通知。")->frame().origin.y, 120);

    nlohmann::json four = nlohmann::json::array();
    for (int i = 0; i < 4; ++i)
        four.push_back({{"userId", std::to_string(20001 + i)}, {"nickName", "星" + std::to_string(i)}, {"userLogo", ""}});
    // A list element that is not an object is dropped: five go in and four are kept.
    four.push_back("not an entry");
    grid->setData({{"list", four}});
    EXPECT_EQ(grid->getSubscribeList().size(), 4u);
    // Columns lie 99.5 apart from x 18, and rows 122.5 apart. Slot 3 starts the second row at 18,
    // 122.5, and the add button follows in slot 4 at 18 + 99.5 = 117.5.
    EXPECT_EQ(SubscribeStarView::slotOrigin(3), CGPointMake(18, 122.5));
    EXPECT_EQ(grid->addButton->frame(), CGRectMake(117.5, 122.5, 85, 85));
    EXPECT_TRUE(uitest::findByText(*grid, "白金会员用户最多可以设置15个开播通知"));

    // An answer without a list also clears the earlier entries' space: the rules move up to y 0.
    grid->setData({{"data", 1}});
    EXPECT_FALSE(grid->addButton) << "no list: no add button";
    EXPECT_EQ(uitest::findByText(*grid, "设置开播通知的主播，当开播后将会给你发送消息通知。")->frame().origin.y, 0);
}

TEST_F(SubscriptionsTest, DeletingOneOfThreeKeepsTheOtherTwo)
{
    logIn();
    for (const char* star : {"20001", "20002", "20003"})
        subscribe(star);
    auto screen = openScreen();
    auto& grid = *screen->subStarView;
    ASSERT_EQ(gridUsers(grid), (std::vector<std::string>{"20001", "20002", "20003"}));
    EXPECT_EQ(grid.getSubscribeList()[0]["nickName"], "小鹿唱歌");

    // Holding the answer makes sure that the second tap falls while the first delete runs.
    // Otherwise the answer could come first, and the tap would start a delete of its own.
    HeldReplies held(service, HeldReplies::method("Subscribe.PushSubscribeService.delSub"));
    uitest::tap(*deleteButton(grid, 1));
    EXPECT_TRUE(grid.isDeling);
    ASSERT_TRUE(held.waitUntilHeld());
    uitest::tap(*deleteButton(grid, 0));
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    ASSERT_TRUE(waitFor([&] { return !grid.isDeling; }));
    EXPECT_EQ(gridUsers(grid), (std::vector<std::string>{"20001", "20003"}));
    EXPECT_EQ(callsOf("Subscribe.PushSubscribeService.delSub"), 1u) << "a second tap during a delete does nothing";
    // An entry is the type id, a slash and the star's id; subscribe() passes "0" as the type.
    EXPECT_EQ(service.subscriptions().subscriptionsOf(kDemoUser), (std::vector<std::string>{"0/20001", "0/20003"}));
    // Two entries are left, so the add button is in slot 2, at 18 + 2 * 99.5 = 217.
    EXPECT_EQ(grid.addButton->frame().origin, CGPointMake(217, 0));
    keepRender(*screen->view(), "subscriptions.png");
}

TEST_F(SubscriptionsTest, TheAddPanelAddsWithinTheLimitOfTheUsersLevel)
{
    logIn();
    subscribe("26001"); // the first star of the follow list
    auto screen = openScreen();
    auto panel = openPanel(*screen);
    EXPECT_TRUE(screen->isShowAddView);
    EXPECT_EQ(panel->anchorCount, 12);
    EXPECT_TRUE(card(*panel, 0).cellBtn->selectedStatus) << "already subscribed";
    EXPECT_FALSE(card(*panel, 1).cellBtn->selectedStatus);

    // With the star subscribed beforehand these four make five, which is the limit at the demo
    // user's starting level.
    for (int row = 1; row <= 4; ++row) {
        uitest::tap(*card(*panel, row).cellBtn);
        ASSERT_TRUE(waitFor([&] { return cards.back()->cellBtn->selectedStatus && !screen->_loadView->superview(); }))
            << row;
    }
    // The grid updates on its own after the card is marked, so its list is waited for separately.
    ASSERT_TRUE(waitFor([&] { return screen->subStarView->getSubscribeList().size() == 5; }));
    ConcernCell& sixth = card(*panel, 5);
    uitest::tap(*sixth.cellBtn);
    uitest::tap(*sixth.cellBtn); // a second tap while the first runs sends nothing more
    ASSERT_TRUE(waitFor([&] { return shows(*panel, "订阅数已满"); }));
    EXPECT_FALSE(sixth.cellBtn->selectedStatus);
    // One call came from subscribe(), four from the loop and one from the refused sixth star. The
    // repeated tap added none.
    EXPECT_EQ(argsOf("Subscribe.PushSubscribeService.addSub").size(), 6u);
    EXPECT_EQ(argsOf("Subscribe.PushSubscribeService.addSub").back(), (nlohmann::json{{"typeId", "0"}, {"dataId", "26006"}}));

    // Raising the level raises the limit, so the same card that was refused is now accepted.
    service.subscriptions().setVipLevel(kDemoUser, 1);
    advance(LMProgressHUD::kMessageSeconds + 1); // the refusal's toast has gone
    uitest::tap(*sixth.cellBtn);
    ASSERT_TRUE(waitFor([&] { return sixth.cellBtn->selectedStatus; }));
    ASSERT_TRUE(waitFor([&] { return screen->subStarView->getSubscribeList().size() == 6; }));
    keepRender(*screen->view(), "subscriptions-add.png");

    uitest::tap(*card(*panel, 0).cellBtn); // cancel
    ASSERT_TRUE(waitFor([&] { return !cards.back()->cellBtn->selectedStatus; }));
    ASSERT_TRUE(waitFor([&] { return screen->subStarView->getSubscribeList().size() == 5; }));

    screen->leftDrawerButtonPress(screen->backBtn.get());
    EXPECT_FALSE(screen->isShowAddView);
    EXPECT_FALSE(panel->superview());
    EXPECT_EQ(drawer->presentedViewController(), screen) << "back first closes the panel";
}

// A star's page fades in over the subscriptions; its back button takes it away at once.
TEST_F(SubscriptionsTest, AStarsPageFadesInOverTheSubscriptions)
{
    logIn();
    subscribe("20001");
    auto screen = openScreen();
    // tapItemView() takes the entry's index from its sender's tag, so a bare button with tag 0
    // stands in for a tap on the first star.
    UIButton first;
    first.setTag(0);
    screen->subStarView->tapItemView(&first);
    auto page = std::dynamic_pointer_cast<UserInfoViewController>(screen->presentedViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ID, "20001");
    advance(UIViewController::kTransitionDuration / 2);
    // The presentation layer holds the value drawn at this moment of the animation, so a value
    // strictly between 0 and 1 proves that a fade is running.
    const double halfway = page->view()->layer().presentationLayer().opacity;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    advance(UIViewController::kTransitionDuration);
    EXPECT_EQ(page->view()->layer().presentationLayer().opacity, 1);

    page->leftDrawerButtonPress(nullptr);
    // Runs what is due now without letting time pass. A fade would still have the view in place at
    // this point.
    advance(0);
    EXPECT_FALSE(page->view()->superview()) << "back leaves at once, without a fade";
}

// The grid reuses a card for another star while the card's add runs: the answer marks the star
// it was asked for, and the card keeps showing its new star as it is.
TEST_F(SubscriptionsTest, ALateAnswerMarksItsStarNotTheReusedCard)
{
    logIn();
    auto screen = openScreen();
    auto panel = openPanel(*screen);
    HeldReplies held(service, HeldReplies::method("Subscribe.PushSubscribeService.addSub"));
    ConcernCell& reused = card(*panel, 1);
    // Kept before the reuse, because the card no longer leads to this star after setCellInfo().
    const auto asked = panel->arrAnchor[1];
    uitest::tap(*reused.cellBtn);
    ASSERT_TRUE(held.waitUntilHeld());
    // Does by hand what the grid does when it gives the card to another star while scrolling.
    reused.setCellInfo(panel->arrAnchor[7]);
    ASSERT_TRUE(held.releaseAndWaitUntilHandled());
    ASSERT_TRUE(waitFor([&] { return screen->subStarView->getSubscribeList().size() == 1; }));
    EXPECT_TRUE(asked->isSelected);
    EXPECT_EQ(reused.subItem, panel->arrAnchor[7]);
    EXPECT_FALSE(reused.cellBtn->selectedStatus);
    EXPECT_FALSE(panel->arrAnchor[7]->isSelected);
    // The card's loading state ends although it now shows another star; left set, it would go on
    // ignoring taps.
    EXPECT_FALSE(reused.isLoading);
}

TEST_F(SubscriptionsTest, RefusedAddsSayWhy)
{
    logIn();
    auto screen = openScreen();
    auto panel = openPanel(*screen);
    // Status 1 says the call itself worked, but data 0 says that nothing was added, and the panel
    // reports that as a failure.
    service.setReply("Subscribe.PushSubscribeService.addSub", {{"status", 1}, {"data", 0}});
    uitest::tap(*card(*panel, 2).cellBtn);
    ASSERT_TRUE(waitFor([&] { return shows(*panel, "订阅失败"); }));
    EXPECT_FALSE(cards.back()->cellBtn->selectedStatus);
}

TEST_F(SubscriptionsTest, APanelPageRepeatingAStarShowsItOnceAtTheEnd)
{
    logIn();
    const nlohmann::json first = {{"userId", "1"}, {"nickName", "一"}}, second = {{"userId", "2"}, {"nickName", "二"}};
    nlohmann::json page1 = nlohmann::json::array({first, second});
    // Thirteen more stars make a page of 15. After a page of that size the footer for loading more
    // is there; after the page of one star below it is gone.
    for (int i = 3; i <= 15; ++i)
        page1.push_back({{"userId", std::to_string(i)}, {"nickName", "x"}});
    service.setReply("MobileService.IndexService.getMyInfoList", {{"status", 1}, {"data", page1}});
    auto panel = AddSubscribeStarView::make(CGRectMake(0, 44, 320, 504));
    // The subscribed ids are handed over before the first page arrives, so that its stars can be
    // marked. "0002" matches the star with id "2".
    panel->UpdateSubscribeList(nlohmann::json::array({{{"userId", "0002"}}}));
    advance(AddSubscribeStarView::kFirstRequestDelay);
    ASSERT_TRUE(waitFor([&] { return panel->anchorCount == 15; }));
    EXPECT_TRUE(panel->arrAnchor[1]->isSelected) << "ids compare as integers";
    EXPECT_TRUE(panel->refreshFooterView);

    service.setReply("MobileService.IndexService.getMyInfoList", {{"status", 1}, {"data", nlohmann::json::array({first})}});
    panel->beginToReloadData(RefreshTablePositionBottom);
    advance(AddSubscribeStarView::kReloadDelay);
    // page() is the number of the next page to ask for: 3 after two pages have loaded, and 2 again
    // after a reload from the top.
    ASSERT_TRUE(waitFor([&] { return panel->page() == 3; }));
    // Star 1 leaves its place at the front and is put at the end, so the count stays at 15 and
    // star 2 becomes the first.
    EXPECT_EQ(panel->anchorCount, 15);
    EXPECT_EQ(panel->arrAnchor.back()->userId, "1");
    EXPECT_EQ(panel->arrAnchor.front()->userId, "2");
    EXPECT_FALSE(panel->refreshFooterView);

    panel->beginToReloadData(RefreshTablePositionTop);
    advance(AddSubscribeStarView::kReloadDelay);
    ASSERT_TRUE(waitFor([&] { return panel->page() == 2; }));
    // A reload from the top replaces the list instead of adding to it, so only the one star of the
    // new page is left.
    EXPECT_EQ(panel->anchorCount, 1);
}

} // namespace
