/*
 * Sends share requests and feeds return URLs to the WeChat API, checking what is recorded and
 * which delegate method hears the answer. The API's state is static, so the fixture resets it and
 * registers the app id anew for each test. That id is also the scheme by which handleOpenURL knows
 * its own URLs; the host part then picks onResp or onReq.
 */
#include "platform/sdk/WeChatApi.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

struct HeardDelegate : WeChatApiDelegate {
    void onReq(const WeChatBaseReq& req) override
    {
        auto show = dynamic_cast<const WeChatShowMessageReq*>(&req);
        // A failed ASSERT returns from this method at once, so a request of another kind is
        // reported and never counted.
        ASSERT_TRUE(show);
        auto object = std::get_if<WeChatAppExtendObject>(&show->message.mediaObject);
        ASSERT_TRUE(object);
        extInfo = object->extInfo;
        ++requests;
    }
    void onResp(const WeChatBaseResp& resp) override { codes.push_back(resp.errCode); }

    std::optional<std::string> extInfo;
    int requests = 0;
    std::vector<int> codes;
};

class WeChatApiTest : public testing::Test {
protected:
    void SetUp() override
    {
        WeChatApi::reset();
        ASSERT_TRUE(WeChatApi::registerApp("wxstandin000000000"));
    }
    HeardDelegate delegate;
};

} // namespace

TEST_F(WeChatApiTest, SendsOnlyWhenRegisteredAndInstalled)
{
    WeChatSendMessageReq req;
    req.scene = WeChatSceneTimeline;
    req.message.mediaObject = WeChatAppExtendObject{"", "lumora://x/?action=openLive", {}};
    // Registered by the fixture but not yet installed: a reset leaves the app marked as absent.
    EXPECT_FALSE(WeChatApi::sendReq(req));
    WeChatApi::setInstalled(true);
    EXPECT_TRUE(WeChatApi::sendReq(req));
    ASSERT_EQ(WeChatApi::sentRequests().size(), 1u);
    EXPECT_EQ(WeChatApi::sentRequests()[0].scene, WeChatSceneTimeline);

    // Drops the registration too, so this half has the app installed but no id registered, the
    // reverse of the case above.
    WeChatApi::reset();
    WeChatApi::setInstalled(true);
    EXPECT_FALSE(WeChatApi::sendReq(req)) << "not registered";
    EXPECT_FALSE(WeChatApi::registerApp(""));
}

TEST_F(WeChatApiTest, SendResultReachesOnRespWithItsCode)
{
    EXPECT_TRUE(WeChatApi::handleOpenURL(WeChatApi::sendResultURL(0), &delegate));
    EXPECT_TRUE(WeChatApi::handleOpenURL(WeChatApi::sendResultURL(-2), &delegate));
    // A code that is no number is still taken as an answer and reaches the delegate as -1.
    EXPECT_TRUE(WeChatApi::handleOpenURL("wxstandin000000000://sendresult?errCode=zero", &delegate));
    EXPECT_EQ(delegate.codes, (std::vector<int>{0, -2, -1}));
}

TEST_F(WeChatApiTest, ShownMessageReachesOnReqWithItsLink)
{
    std::string link = "lumora://127.0.0.1/?action=openLive&roomId=1001&userId=2002";
    EXPECT_TRUE(WeChatApi::handleOpenURL(WeChatApi::showMessageURL(link), &delegate));
    EXPECT_EQ(delegate.requests, 1);
    EXPECT_EQ(delegate.extInfo, link);

    // The delegate still holds the link from the first message, so an empty extInfo afterwards
    // proves that this request overwrote it.
    EXPECT_TRUE(WeChatApi::handleOpenURL("wxstandin000000000://showmessage", &delegate));
    EXPECT_EQ(delegate.requests, 2);
    EXPECT_FALSE(delegate.extInfo) << "a message without extInfo carries none";
}

TEST_F(WeChatApiTest, OtherAppsURLsAreNotTaken)
{
    for (const char* url : {"lumora://127.0.0.1/?action=openLive", "qq100000000://auth", "garbage", ""})
        EXPECT_FALSE(WeChatApi::handleOpenURL(url, &delegate)) << url;
    EXPECT_TRUE(delegate.codes.empty());
    EXPECT_EQ(delegate.requests, 0);
}
