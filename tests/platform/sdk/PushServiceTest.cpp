#include "platform/sdk/PushService.h"

#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <fstream>

using lumora::PushService;

class PushServiceTest : public testing::Test {
protected:
    void SetUp() override { PushService::reset(); }
};

TEST_F(PushServiceTest, TagFilterKeepsOnlyTagsTheServiceAccepts)
{
    std::set<std::string> asked = {"pf_all", "pf_iphone", "", "has space", "a,b", "line\nbreak", std::string(41, 'x'),
                                   std::string(40, 'y'), "中文标签"};
    std::set<std::string> expected = {"pf_all", "pf_iphone", std::string(40, 'y'), "中文标签"};
    EXPECT_EQ(PushService::filterValidTags(asked), expected);
    PushService::setTags(asked);
    EXPECT_EQ(PushService::tags(), expected);
}

TEST_F(PushServiceTest, KeepsRegistrationTokenAliasAndPayloads)
{
    PushService::registerForRemoteNotificationTypes(lumora::PushNotificationTypeBadge | lumora::PushNotificationTypeSound |
                                                    lumora::PushNotificationTypeAlert);
    PushService::registerDeviceToken({0x0a, 0xff, 0x00});
    PushService::setAlias("10001_abc");
    PushService::handleRemoteNotification({{"aps", {{"alert", "开播了"}}}, {"msgType", 1}});
    EXPECT_EQ(PushService::registeredTypes(), 7);
    EXPECT_EQ(PushService::deviceToken(), "0aff00");
    EXPECT_EQ(PushService::alias(), "10001_abc");
    ASSERT_EQ(PushService::handledNotifications().size(), 1u);
    EXPECT_EQ(PushService::handledNotifications()[0]["aps"]["alert"], "开播了");
}

TEST_F(PushServiceTest, DeviceIdentifierStaysTheSameAndReplacesADamagedFile)
{
    std::string first = PushService::openUDID();
    EXPECT_EQ(first.size(), 40u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(PushService::openUDID(), first);

    std::ofstream(lumora::AppFolders::library() / "push-udid", std::ios::trunc) << "damaged";
    std::string remade = PushService::openUDID();
    EXPECT_EQ(remade.size(), 40u);
    EXPECT_EQ(PushService::openUDID(), remade);
}
