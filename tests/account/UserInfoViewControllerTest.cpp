/*
 * Shows another user's page as it appears over a live room and checks what it loads, what its
 * buttons do and what it tells the room. The fixture stacks drawer, room and page, and the room is
 * at once the page's presenter, its preview and an observer of its follow state. Tests call the
 * page's action methods and wait for the service's replies, which some of them script beforehand.
 * The last test needs no screen and checks the HTML built for a level icon.
 */
#include "account/UserInfoViewController.h"

#include "account/LevelIconPage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIAlertView.h"
#include "room/LiveViewController.h"
#include "service/StarInfo.h"
#include "social/LeaveMsgViewController.h"
#include "social/UserPhotosViewController.h"
#include "shell/ui/BundleImage.h"
#include "tests/account/ProfileScreensTest.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// A live room under the page: it watches the follow state and hears of a room change.
class RoomUnderPage : public UIViewController, public UserInfoPreview {
public:
    // Keeps only the room's ID, in order, so a test can tell both which room was asked for and how
    // often.
    void changeStarLive(const StarInfo& star) override { changedTo.push_back(star.roomId); }
    // Must be called before the changes of interest, as only later ones are recorded. The callback
    // holds a bare pointer to the room, so the room has to outlive the page's notifications; the
    // fixture's member sees to that.
    void watch(UserInfoViewController& page)
    {
        page.keyValueObservers().addObserver(this, [this](const Notification& n) {
            // Both values travel as std::any. A missing key or a type other than bool throws here,
            // so the page has to post real bools.
            followChanges.emplace_back(std::any_cast<bool>(n.userInfo.at("old")), std::any_cast<bool>(n.userInfo.at("new")));
        }, UserInfoViewController::kIsFollowKey);
    }
    std::vector<std::string> changedTo;
    std::vector<std::pair<bool, bool>> followChanges;
};

class UserInfoViewControllerTest : public ProfileScreensTest {
protected:
    // The page of `userId` presented over a room, loaded.
    std::shared_ptr<UserInfoViewController> presentPage(const std::string& userId)
    {
        room = std::make_shared<RoomUnderPage>();
        // Presented without animation, so the page can be put on top of it at once.
        drawer->presentViewController(room, false);
        auto page = std::make_shared<UserInfoViewController>();
        page->setID(userId);
        // The preview and the observer are in place before the page loads, so nothing it reports
        // can be missed.
        page->setPreview(room);
        room->watch(*page);
        room->presentViewController(page, false);
        // Only a filled name ends this wait, so a scripted profile must carry a nickName and a
        // load that is meant to fail cannot use this helper.
        EXPECT_TRUE(waitFor([&] { return !page->userName->text().empty(); }));
        return page;
    }

    std::shared_ptr<RoomUnderPage> room;
};

TEST_F(UserInfoViewControllerTest, ShowsTheUsersProfileFromTheService)
{
    logIn();
    auto page = presentPage(kLiveStar);
    EXPECT_EQ(page->userName->text(), "小鹿唱歌");
    EXPECT_EQ(page->userID->text(), kLiveStar);
    EXPECT_EQ(page->myfansnum->text(), "2380");
    EXPECT_EQ(page->myattentionnum->text(), "41");
    EXPECT_EQ(page->mycoinnum->text(), "正在直播");
    EXPECT_TRUE(page->isLiving);
    EXPECT_EQ(page->roomID, "60001");
    EXPECT_FALSE(page->intoShowRoom->isHidden());
    EXPECT_EQ(page->fansfollowMsgGroup->frame().origin.y, 272);
    // The request is compared as a whole, so an extra argument fails too. The photo count is sent
    // as a string.
    EXPECT_EQ(argsOf("MobileService.UserService.getUserTotalInfo").at(0),
              (nlohmann::json{{"userId", kLiveStar}, {"photoCount", "3"}}));
    EXPECT_TRUE(waitFor([&] { return page->headimage->image() != BundleImage::named(ProfilePage::kNoPhotoImage); }));
    keepRender(*page->view(), "user-info-page.png");
}

TEST_F(UserInfoViewControllerTest, FollowAndUnfollowReachTheServiceTheCountsAndTheRoom)
{
    logIn();
    auto page = presentPage(kLiveStar);
    // Taken as the starting point, so the checks below hold whatever number of follows the login
    // brings.
    const int follows = UserInfo::sharedInstance().followCount;

    page->actionIfFollow(page->editOrfollow.get());
    ASSERT_TRUE(waitFor([&] { return page->isFollow(); }));
    EXPECT_TRUE(service.profiles().follows(kDemoUser, kLiveStar));
    EXPECT_EQ(page->myfansnum->text(), "2381");
    EXPECT_EQ(UserInfo::sharedInstance().followCount, follows + 1);

    page->actionIfFollow(page->editOrfollow.get());
    ASSERT_TRUE(waitFor([&] { return !page->isFollow(); }));
    EXPECT_FALSE(service.profiles().follows(kDemoUser, kLiveStar));
    EXPECT_EQ(page->myfansnum->text(), "2380");
    EXPECT_EQ(UserInfo::sharedInstance().followCount, follows);
    // Each pair is the old and the new value. Comparing the whole list also catches a change
    // reported twice and a report made when nothing changed, such as on loading.
    EXPECT_EQ(room->followChanges, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));

    // A page opened later shows the follow the service keeps.
    page->actionIfFollow(page->editOrfollow.get());
    ASSERT_TRUE(waitFor([&] { return page->isFollow(); }));
    // A fresh page shares no state with the first, so its follow can come only from the service's
    // reply. Asking for its view is enough to start the load.
    auto again = std::make_shared<UserInfoViewController>();
    again->setID(kLiveStar);
    again->view();
    ASSERT_TRUE(waitFor([&] { return again->isFollow(); }));
}

TEST_F(UserInfoViewControllerTest, ALoggedOutFollowAsksForALoginAndGoesThroughAfterIt)
{
    auto page = presentPage(kLiveStar);
    const void* asked = nullptr;
    // The callback writes to a local variable, so the observer is removed again before the test
    // goes on.
    NotificationCenter::defaultCenter().addObserver(this, [&](const Notification& n) { asked = n.object.identity(); },
                                                    LUMORANEEDLOGIN);
    page->actionIfFollow(page->editOrfollow.get());
    NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(shows(*page->view(), "用户未登录"));
    // The sender is compared by address. A base class can lie at another address than the whole
    // object, so the page is first turned into the type it was posted as.
    EXPECT_EQ(asked, static_cast<UIViewController*>(page.get()));
    // Gives a request time to reach the service, as a count of 0 straight after the tap would
    // prove nothing.
    settle();
    EXPECT_EQ(callsOf("MobileService.FollowService.follow"), 0u);

    logIn();
    // There is no second tap: this call alone has to carry on the follow that was asked for before
    // the login.
    page->loginReloadData();
    ASSERT_TRUE(waitFor([&] { return page->isFollow(); }));
    EXPECT_EQ(argsOf("MobileService.FollowService.follow").at(0), (nlohmann::json{{"followUserId", kLiveStar}}));
}

TEST_F(UserInfoViewControllerTest, TheRoomButtonGoesBackToTheRoomUnderThePage)
{
    logIn();
    // The outer status belongs to the reply, the inner one to the user's data.
    service.setReply("MobileService.UserService.getUserInfo",
                     {{"status", 1}, {"data", {{"userId", kLiveStar}, {"roomId", "60001"}, {"status", 1}, {"userName", "xiaolu"}}}});
    auto page = presentPage(kLiveStar);
    page->actionRoom(page->intoShowRoom.get());
    // The room switches once the page's slide-out has ended.
    ASSERT_TRUE(waitFor([&] {
        // The clock is moved inside the condition because two things must go on in turn: the
        // service's replies, which waitFor takes in, and the slide-out, which needs its 0.1 second
        // steps.
        advance(0.1);
        return !room->changedTo.empty();
    }));
    // The whole list is compared, so the room must have been told exactly once.
    EXPECT_EQ(room->changedTo, std::vector<std::string>{"60001"});
    EXPECT_EQ(room->presentedViewController(), nullptr);
}

TEST_F(UserInfoViewControllerTest, ThePageOpensTheUsersAlbumAndBoardOverItself)
{
    logIn();
    auto page = presentPage(kLiveStar);
    page->actionPhotos(page->showphotobtn.get());
    auto album = std::dynamic_pointer_cast<UserPhotosViewController>(page->presentedViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->userID(), kLiveStar);
    EXPECT_TRUE(album->isOther());
    // The album makes way for the board, as the next check reads the same presentedViewController.
    page->dismissViewControllerAnimated(false);
    advance(1);

    page->actionMyMessage(page->messagebtn.get());
    auto board = std::dynamic_pointer_cast<LeaveMsgViewController>(page->presentedViewController());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->userID, kLiveStar);
    EXPECT_TRUE(board->isOther);
}

TEST_F(UserInfoViewControllerTest, WithoutARoomUnderItThePageOpensTheStarsRoomOverItself)
{
    logIn();
    service.setReply("MobileService.UserService.getUserInfo",
                     {{"status", 1}, {"data", {{"userId", kLiveStar}, {"roomId", "60001"}, {"status", 1}, {"userName", "xiaolu"}}}});
    // No preview is set here, so the page has no room to hand the star to and must present one
    // itself.
    auto page = std::make_shared<UserInfoViewController>();
    page->setID(kLiveStar);
    drawer->presentViewController(page, false);
    // Waits for the live flag and not for the name, because the room button answers a user who is
    // not live with an alert.
    ASSERT_TRUE(waitFor([&] { return page->isLiving; }));
    page->actionRoom(page->intoShowRoom.get());
    ASSERT_TRUE(waitFor([&] { return page->presentedViewController() != nullptr; }));
    auto liveRoom = std::dynamic_pointer_cast<LiveViewController>(page->presentedViewController());
    ASSERT_TRUE(liveRoom);
    EXPECT_EQ(liveRoom->curItem().roomId, "60001");
}

TEST_F(UserInfoViewControllerTest, AUserWithoutARoomOrNotLive)
{
    logIn();
    // The ID "6000" counts as no room even though the service says the user is live, and so does
    // an empty one. "60009" is a room that is not live: its row is shown, and the counts sit at
    // 272 instead of 222, 50 points lower to make space for it.
    struct Case {
        const char* roomId;
        int isLiving;
        bool roomShown;
        double countsY;
    } cases[] = {{"6000", 1, false, 222}, {"", 0, false, 222}, {"60009", 0, true, 272}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roomId);
        service.setReply("MobileService.UserService.getUserTotalInfo",
                         {{"status", 1},
                          {"data", {{"userId", "30001"}, {"nickName", "路人"}, {"roomId", c.roomId}, {"isLiving", c.isLiving},
                                    {"fansCount", "x"}, {"photoList", {{"list", nlohmann::json::array()}}}}}});
        auto page = presentPage("30001");
        EXPECT_EQ(!page->intoShowRoom->isHidden(), c.roomShown);
        EXPECT_EQ(page->fansfollowMsgGroup->frame().origin.y, c.countsY);
        EXPECT_FALSE(page->isLiving);
        // Called even where the button is hidden: without a live room the action must end at the
        // alert in each case.
        page->actionRoom(page->intoShowRoom.get());
        auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), "房间未直播！");
        // Alert and page are both closed so that the next case finds exactly one alert and a
        // drawer free to present.
        alerts[0]->dismissWithClickedButtonIndex(0, false);
        drawer->dismissViewControllerAnimated(false);
    }
    // The alert came from what the page already knew, without another question to the service.
    EXPECT_EQ(callsOf("MobileService.UserService.getUserInfo"), 0u);
}

TEST_F(UserInfoViewControllerTest, AFailedLoadSaysSoAndKeepsThePage)
{
    // Status 3 is a refusal, and its errorcode is the text the page has to show.
    service.setReply("MobileService.UserService.getUserTotalInfo", {{"status", 3}, {"errorcode", "用户不存在"}});
    auto page = std::make_shared<UserInfoViewController>();
    page->setID("99999");
    drawer->presentViewController(page, false);
    ASSERT_TRUE(waitFor([&] { return shows(*page->view(), "用户不存在"); }));
    EXPECT_TRUE(page->userName->text().empty());
}

TEST(LevelIconPageTest, IconAddressesStayAttributeValues)
{
    // The height is set along with the width: 14 wide goes with 12 high. The exact text is
    // compared, so a change to the markup has to be made here too.
    EXPECT_EQ(levelIconPage("http://h/star_6.png", "#b2add1", 14),
              "<html><body style=\"margin:0;background-color:#b2add1;\"><img style=\"-webkit-user-select: none;"
              "width:14px;height:12px;\" src=\"http://h/star_6.png\"></body></html>");
    // An unescaped quote would end the src attribute and let the rest of the address become
    // markup. The quotes, angle brackets, apostrophes and the ampersand must each turn into one
    // entity, and the ampersands of those entities must not be escaped again.
    const std::string page = levelIconPage("x\"><script>alert('1')</script><img src=\"&", "#aeaacc", 30);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_NE(page.find("src=\"x&quot;&gt;&lt;script&gt;alert(&#39;1&#39;)&lt;/script&gt;&lt;img src=&quot;&amp;\""),
              std::string::npos);
}

} // namespace
