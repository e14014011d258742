/*
 * Drives the push service and the system's side of push messages, then reads back what each kept.
 * Requests go in through static calls of PushService, and the system's answers come out through
 * the delegate set on the shared application. The service and the application are both shared by
 * the whole process, so the fixture resets the one before a test and the other after it. An answer
 * to a registration arrives on a turn of the main run loop, which a test has to run itself.
 */
#include "platform/sdk/PushService.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"

#include <gtest/gtest.h>

#include <fstream>

using lumora::PushService;

class PushServiceTest : public testing::Test {
protected:
    void SetUp() override { PushService::reset(); }
    void TearDown() override { lumora::UIApplication::sharedApplication().reset(); }
};

TEST_F(PushServiceTest, TagFilterKeepsOnlyTagsTheServiceAccepts)
{
    // A tag of 40 bytes passes and one of 41 does not; an empty tag, or one with a space, comma or
    // line break, is dropped while the others stay. The Chinese tag shows that bytes outside ASCII
    // are accepted.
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
    // Each byte becomes two lower-case hex digits with its leading zero kept, so 0a ff 00 reads
    // back as the six digits 0aff00.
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
    // A second call must give the same identifier, not a fresh one.
    EXPECT_EQ(PushService::openUDID(), first);

    // The temporary stream closes at the end of this statement, so the bad text is in the file
    // before openUDID reads it again. Seven letters are not 40 hex digits, so a new identifier is
    // made, and the call after that must return the same one.
    std::ofstream(lumora::AppFolders::library() / "push-udid", std::ios::trunc) << "damaged";
    std::string remade = PushService::openUDID();
    EXPECT_EQ(remade.size(), 40u);
    EXPECT_EQ(PushService::openUDID(), remade);
}

namespace {

// Hears what the system says to the application about push messages.
struct PushDelegate : lumora::UIApplicationDelegate {
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(lumora::UIApplication*,
                                                                    const std::vector<uint8_t>& token) override
    {
        tokens.push_back(token);
    }
    void applicationDidFailToRegisterForRemoteNotificationsWithError(lumora::UIApplication*,
                                                                    const lumora::Error& error) override
    {
        // Keeps the code alone, which is enough to compare with the error a test has set.
        errors.push_back(error.code);
    }
    void applicationDidReceiveRemoteNotification(lumora::UIApplication*, const nlohmann::json& payload) override
    {
        payloads.push_back(payload);
    }
    std::vector<std::vector<uint8_t>> tokens;
    std::vector<long> errors;
    std::vector<nlohmann::json> payloads;
};

} // namespace

TEST_F(PushServiceTest, TheSystemAnswersARegistrationOnALaterTurnAndHandsOverPushedMessages)
{
    auto delegate = std::make_shared<PushDelegate>();
    lumora::UIApplication::sharedApplication().setDelegate(delegate);
    PushService::registerForRemoteNotificationTypes(7);
    EXPECT_TRUE(delegate->tokens.empty()) << "never inline";
    // The answer waits for this turn; without it the token list would stay empty.
    lumora::RunLoop::main().runPending();
    ASSERT_EQ(delegate->tokens.size(), 1u);
    EXPECT_EQ(delegate->tokens[0], PushService::systemDeviceToken());
    EXPECT_EQ(delegate->tokens[0].size(), 20u);

    // Makes the registration that follows fail, so the same call now ends in the delegate's error
    // method with code 3010.
    PushService::setRegistrationError(lumora::Error{"push", 3010, {}});
    PushService::registerForRemoteNotificationTypes(7);
    lumora::RunLoop::main().runPending();
    EXPECT_EQ(delegate->errors, std::vector<long>{3010});

    // No turn of the loop is run here: the payload has reached the delegate by the time the call
    // returns.
    PushService::receiveRemoteNotification({{"msgType", 2}});
    ASSERT_EQ(delegate->payloads.size(), 1u);
    EXPECT_EQ(delegate->payloads[0]["msgType"], 2);
}
