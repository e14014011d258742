/*
 * Checks the level progress figures, the sign-in notification and what clear() resets. The tests
 * work on the one shared UserInfo, so whatever a test sets has to be undone before the next.
 */
#include "service/UserInfo.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

struct ProgressCase {
    int32_t level;
    double coins;
    double expected;
};

class UserInfoTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The observer goes first: clear() posts the sign-in notification, and the observer holds
        // a reference to a local of the test that has already ended.
        lumora::NotificationCenter::defaultCenter().removeObserver(this);
        UserInfo::sharedInstance().clear();
    }
    UserInfo& user = UserInfo::sharedInstance();
};

TEST_F(UserInfoTest, RichProgressIsTheShareOfTheLevelClampedTo009And09)
{
    // At level 0, 500 coins give 0.5, so 1000 would be the full share and is held at 0.9, while 10
    // would be 0.01 and is raised to 0.09. Levels outside the table, 31 and -1, give 0.99.
    const ProgressCase cases[] = {
        {0, 500, 0.5}, {0, 1000, 0.9}, {0, 10, 0.09}, {0, 0, 0.09}, {1, 2500, 0.5},
        {30, 256000000, 0.5}, {31, 0, 0.99}, {-1, 500, 0.99},
    };
    for (const auto& c : cases) {
        user.richLevel = c.level;
        user.coinSpend = c.coins;
        EXPECT_DOUBLE_EQ(user.richProgress(), c.expected) << "level " << c.level << " coins " << c.coins;
    }
}

TEST_F(UserInfoTest, StarProgressReadsItsOwnTable)
{
    // At level 0 it takes 1000 coins to reach 0.5, twice the figure for the rich level, and this
    // table goes on to level 34.
    const ProgressCase cases[] = {{34, 290000000, 0.5}, {35, 1, 0.99}, {0, 1000, 0.5}, {0, 2000, 0.9}};
    for (const auto& c : cases) {
        user.starLevel = c.level;
        user.coinTotal = c.coins;
        EXPECT_DOUBLE_EQ(user.starProgress(), c.expected) << "level " << c.level << " coins " << c.coins;
    }
}

TEST_F(UserInfoTest, EverySettingOfIsSigninPostsTheNewValue)
{
    std::vector<bool> posted;
    lumora::NotificationCenter::defaultCenter().addObserver(
        this, [&](const lumora::Notification& note) { posted.push_back(*note.object.value<bool>()); },
        SIGNIN_STATUS_CHANGED);
    user.setIsSignin(false);
    user.setIsSignin(false);
    user.clear();
    // The second false is posted although nothing changed, and the final true comes from clear().
    EXPECT_EQ(posted, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(user.isSignin());
}

TEST_F(UserInfoTest, ClearLogsOutButKeepsTheMakerIdAndVotes)
{
    user.isLogin = user.isThirdWayLogin = true;
    user.userId = "7";
    user.halvaneId = "h7";
    user.nickName = "n";
    user.coin = user.coinSpend = user.coinTotal = 3;
    user.richLevel = user.vipLevel = user.messageCount = 2;
    user.votes = 5;
    // Set away from its default, so that the true expected below can only come from clear().
    user.setIsSignin(false);

    user.clear();

    EXPECT_FALSE(user.isLogin);
    EXPECT_FALSE(user.isThirdWayLogin);
    EXPECT_EQ(user.userId, "");
    EXPECT_EQ(user.nickName, "");
    EXPECT_EQ(user.coin + user.coinSpend + user.coinTotal, 0);
    EXPECT_EQ(user.richLevel + user.vipLevel + user.messageCount, 0);
    EXPECT_TRUE(user.isSignin());
    EXPECT_EQ(user.halvaneId, "h7");
    EXPECT_EQ(user.votes, 5);
}

} // namespace
