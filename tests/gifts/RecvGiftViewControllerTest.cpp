// The new-user missions against the stand-in: each row's state, the hidden mission, the
// missions that open the screen where the user does them, and a registry screen already in use
// presented as a fresh one.
#include "gifts/GiftRecvCell.h"
#include "gifts/RecvGiftViewController.h"
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/KeepRender.h"

#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"
#include "service/AppHttpRequest.h"
#include "service/HttpRequestMethod.h"
#include "service/ServerInfo.h"
#include "shell/ui/AppShell.h"
#include "shell/ui/RootViewController.h"

#include <nlohmann/json.hpp>

#include <map>

namespace {

using namespace lumora;
using nlohmann::json;

// A registry that makes a titled screen for any key on first request and keeps it.
class MissionShell : public AppShell {
public:
    std::shared_ptr<UIViewController> showViewController(const std::string& key) override
    {
        // operator[] adds an empty pointer for a key not seen before, and the reference lets the
        // lines below fill that same slot, so a second request for the key returns the very object
        // the first one made.
        auto& kept = m_screens[key];
        if (!kept)
            kept = std::make_shared<RootViewController>();
        return kept;
    }
    std::shared_ptr<UIViewController> valueForKey(const std::string& key) const override
    {
        // find rather than operator[], since a lookup must not add an entry: a key never asked for
        // gives null, and reading the registry in a check leaves it as it was.
        auto it = m_screens.find(key);
        return it == m_screens.end() ? nullptr : it->second;
    }
    void setValue(std::shared_ptr<UIViewController> screen, const std::string& key) override
    {
        m_screens[key] = std::move(screen);
    }
    DrawerController* rootDrawer() const override { return nullptr; }

private:
    std::map<std::string, std::shared_ptr<UIViewController>> m_screens;
};

// What a row shows at its right: exactly one of these.
enum class Shown { ReceiveButton, Received, Unfinished };

class RecvGiftViewControllerTest : public ServiceLoopbackTest {
protected:
    // The service comes up first, then the user and the registry are put in place before the
    // window shows home, so they are set before a test presents the screen.
    void SetUp() override
    {
        ServiceLoopbackTest::SetUp();
        // The same id the tests use for the wallet, so the coins set there belong to the user
        // whose missions are listed.
        ServerInfo::sharedInstance().connectedUserId = "10001";
        AppShell::install(shell);
        window->setRootViewController(home);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Takes back the registry installed in SetUp before the service goes down, in the reverse
        // order of the setup.
        AppShell::install({});
        ServiceLoopbackTest::TearDown();
    }

    // Presents the screen and waits until its list shows `rows` missions.
    void open(size_t rows)
    {
        home->presentViewController(screen, true);
        // Half a second of loop time lets the animated presentation run; the list itself is waited
        // for below, since its reply arrives at no fixed moment.
        RunLoop::main().advance(seconds(0.5));
        ASSERT_TRUE(waitFor([&] { return screen->arrGift.size() == rows; }));
        settle(); // the other loads of the opening
        window->layoutIfNeeded();
    }
    // Asks the list's data source for the cell, as the table would. The cast gives null for a cell
    // of another class, which the callers that assert on the result report.
    std::shared_ptr<GiftRecvCell> row(int index)
    {
        return std::dynamic_pointer_cast<GiftRecvCell>(
            screen->m_tableView->hvCellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
    static Shown shown(const GiftRecvCell& cell)
    {
        // Each negated flag adds 0 or 1, so a row showing only the button counts 1 + 0 + 0 = 1.
        // Two marks at once, or none, fail here; without this check the chain below would quietly
        // settle on the first visible one, or on Unfinished.
        const int count = !cell.giftRecvBtn->isHidden() + !cell.giftRecvedImgView->isHidden() + !cell.unfinishLabel->isHidden();
        EXPECT_EQ(count, 1);
        return !cell.giftRecvBtn->isHidden() ? Shown::ReceiveButton
             : !cell.giftRecvedImgView->isHidden() ? Shown::Received
                                                    : Shown::Unfinished;
    }
    void tapRow(int index)
    {
        auto cell = row(index);
        ASSERT_TRUE(cell);
        uitest::tapAt(*cell, CGPointMake(100, 20));
        // Gives a screen opened by the tap time to be presented before the caller looks for it,
        // and gives a wrongly opened one time to show up.
        RunLoop::main().advance(seconds(0.5));
    }
    void sendRose()
    {
        bool done = false;
        // Sends the gift straight to the service, past the screen under test, so the screen learns
        // of it only at its next load. An answer without text leaves done false and the wait below
        // fails.
        AppHttpRequest::httpPostRequestWithBlock(
            nullptr, "", HttpRequestMethod::packageSendGift("20001", "101", 1, "60001", false),
            [&](const std::optional<std::string>& text, const std::optional<Error>&) { done = text.has_value(); });
        ASSERT_TRUE(waitFor([&] { return done; }));
    }

    // googletest builds a new fixture for each test, so the registry and the screens start afresh.
    // These members exist before SetUp runs, which is why it can install and show them.
    std::shared_ptr<MissionShell> shell = std::make_shared<MissionShell>();
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    std::shared_ptr<UIViewController> home = std::make_shared<UIViewController>();
    std::shared_ptr<RecvGiftViewController> screen = std::make_shared<RecvGiftViewController>();
};

TEST_F(RecvGiftViewControllerTest, EachMissionShowsItsStateAndTheHiddenOneIsLeftOut)
{
    // Coins for the rose sent further down, which costs 1.
    service.wallets().set("10001", 100);
    open(5);
    const std::pair<const char*, Shown> expected[] = {
        {"注册成为会员", Shown::ReceiveButton}, {"修改一次昵称", Shown::Unfinished}, {"送主播一朵玫瑰", Shown::Unfinished},
        {"关注一位主播", Shown::Unfinished},   {"完成首次充值", Shown::Unfinished},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Rows are compared in the order of the table above: the list must keep the service's
        // order with the hidden mission dropped, or the titles shift.
        auto cell = row(i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->giftTitleLabel->text(), expected[i].first);
        EXPECT_EQ(shown(*cell), expected[i].second);
        EXPECT_EQ(cell->tag(), i);
    }
    keepRender(*screen->view(), "NewUserMissions.png");

    // A rose sent readies its award; a received award shows the mark.
    sendRose();
    bool received = false;
    // Receives the award of mission 1, the registration in row 0, again by a direct request and
    // not through the row's button.
    AppHttpRequest::httpPostRequestWithBlock(
        nullptr, "", HttpRequestMethod::packageHandleOverMission("1", ""),
        [&](const std::optional<std::string>& text, const std::optional<Error>&) { received = text.has_value(); });
    ASSERT_TRUE(waitFor([&] { return received; }));
    EXPECT_EQ(service.wallets().balance("10001"), 100 - 1 + 100) << "the rose paid, the award received";
    // Neither request above went through the screen, so it has to load again. The wait is on row 2
    // changing its state, because the list holds 5 missions before and after and its size can't
    // tell when the reply has landed.
    screen->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return shown(*row(2)) == Shown::ReceiveButton; }));
    EXPECT_EQ(shown(*row(0)), Shown::Received);
    EXPECT_EQ(screen->arrGift.size(), 5u) << "a second load replaces the list";
}

TEST_F(RecvGiftViewControllerTest, RowStatesFollowTheFlagsWhateverTheirType)
{
    // Five entries make three rows: id 12 is the hidden mission and the bare string is no mission.
    // The flags come as true, 1, "1" and "0" to show that the type does not matter, while the
    // unknown id 99 still gets a row. The reply is set before open, which starts the load.
    service.setReply("MissionService.NewMissionService.getNewMissionList",
                     {{"status", 1},
                      {"data",
                       {{{"id", 1}, {"title", "注册"}, {"isAccept", true}, {"isComplete", "1"}},
                        {{"id", 12}, {"title", "内部"}, {"isAccept", 1}},
                        {{"id", "10"}, {"title", "充值"}, {"isAccept", "0"}, {"isComplete", 1}},
                        {{"id", 99}, {"title", "未知"}, {"isAccept", 0}, {"isComplete", 0}},
                        "not a mission"}}});
    open(3);
    // With id 12 left out, the recharge moves up to index 1; its id sent as the text "10" reads as
    // the number 10.
    EXPECT_EQ(screen->arrGift[1]->giftId, 10);
    EXPECT_EQ(shown(*row(0)), Shown::ReceiveButton) << "ready wins over complete";
    EXPECT_EQ(shown(*row(1)), Shown::Received);
    EXPECT_EQ(shown(*row(2)), Shown::Unfinished);

    service.setReply("MissionService.NewMissionService.getNewMissionList", {{"status", 1}, {"data", json::array()}});
    screen->startAsyncRequestData(true);
    ASSERT_TRUE(waitFor([&] { return screen->arrGift.empty(); }));
    // Asks the inner table too: an emptied arrGift alone would not prove that the rows on screen
    // went with it.
    EXPECT_EQ(screen->m_tableView->m_tableView->numberOfRowsInSection(0), 0);
}

TEST_F(RecvGiftViewControllerTest, AnUnfinishedMissionOpensItsScreenAndOthersOpenNothing)
{
    // Only the first entry is both unfinished and tied to a screen. Id 5 is unfinished but has
    // none, id 1 waits to be received, and id 10 is complete, although unfinished it would open
    // the recharge screen.
    service.setReply("MissionService.NewMissionService.getNewMissionList",
                     {{"status", 1},
                      {"data",
                       {{{"id", 2}, {"title", "昵称"}},
                        {{"id", 5}, {"title", "其他"}},
                        {{"id", 1}, {"title", "注册"}, {"isAccept", 1}},
                        {{"id", 10}, {"title", "充值"}, {"isComplete", 1}}}}});
    open(4);
    // The rows that open nothing are tapped first: the screen row 0 presents stays up and would
    // make these null checks fail.
    for (int i : {1, 2, 3}) {
        tapRow(i);
        EXPECT_EQ(screen->presentedViewController(), nullptr) << i;
    }
    tapRow(0);
    auto nickname = std::dynamic_pointer_cast<RootViewController>(screen->presentedViewController());
    ASSERT_TRUE(nickname);
    // The registry's screen is not in use here, so that very object is presented, unlike in the
    // next test.
    EXPECT_EQ(nickname, shell->valueForKey("modifyNicknameViewController"));
    EXPECT_TRUE(nickname->isRemoveFromSuperview);
    // The tapped row must not stay selected beneath the presented screen.
    EXPECT_FALSE(screen->m_tableView->m_tableView->indexPathForSelectedRow());
}

// The registry's screen is the drawer's centre, say: a fresh one is presented and the
// registry keeps its own.
TEST_F(RecvGiftViewControllerTest, AScreenAlreadyInUseIsPresentedAsAFreshOne)
{
    // Makes the registry create and keep this screen before the mission asks for it; becoming a
    // child of home then puts it in use.
    auto centre = shell->showViewController("lMPayByAllViewController");
    home->addChildViewController(centre);
    service.setReply("MissionService.NewMissionService.getNewMissionList",
                     {{"status", 1}, {"data", {{{"id", 10}, {"title", "充值"}}}}});
    open(1);
    tapRow(0);
    auto presented = screen->presentedViewController();
    ASSERT_TRUE(presented);
    // Both halves matter: the presented screen is another object, and the fresh one has not
    // replaced the registry's own under the key.
    EXPECT_NE(presented, centre);
    EXPECT_EQ(shell->valueForKey("lMPayByAllViewController"), centre);
}

} // namespace
