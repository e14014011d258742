#include "platform/sdk/AlipayApi.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

class AlipayApiTest : public testing::Test {
protected:
    void SetUp() override { AlipayApi::reset(); }
    void TearDown() override { AlipayApi::reset(); }
};

TEST_F(AlipayApiTest, PayAnswersAtOnceAndKeepsOnlyPaymentsTheClientTook)
{
    const std::string order = "out_trade_no=2015001&subject=星币充值&total_fee=10";
    EXPECT_EQ(AlipayApi::pay(order, "lumora"), AlipayPayNotInstalled);
    AlipayApi::setInstalled(true);
    // An order without out_trade_no is refused even when the client is installed.
    EXPECT_EQ(AlipayApi::pay("subject=星币充值&total_fee=10", "lumora"), AlipayPaySignatureError);
    EXPECT_EQ(AlipayApi::pay("", "lumora"), AlipayPaySignatureError);
    EXPECT_EQ(AlipayApi::pay(order, "lumora"), AlipayPayHandedOver);
    // Of the four calls above, the one handed over is recorded.
    ASSERT_EQ(AlipayApi::payments().size(), 1u);
    EXPECT_EQ(AlipayApi::payments()[0].orderString, order);
    EXPECT_EQ(AlipayApi::payments()[0].applicationScheme, "lumora");
}

TEST_F(AlipayApiTest, OnlyReturnsWithAReadableStatusGiveAResult)
{
    for (int status : {9000, 6001, 4000}) {
        auto result = AlipayApi::handleOpenURL(AlipayApi::returnURL("lumora", status));
        ASSERT_TRUE(result) << status;
        EXPECT_EQ(result->statusCode, status);
    }
    // A wrong host, a missing or empty status and a broken escape give no result; "90x0" must not
    // be read as 90.
    for (const char* url : {"lumora://127.0.0.1/?action=openLive&roomId=1", "lumora://safepay",
                            "lumora://safepay?resultStatus=", "lumora://safepay?resultStatus=90x0",
                            "lumora://safepay?resultStatus=%zz", "not a url"})
        EXPECT_FALSE(AlipayApi::handleOpenURL(url)) << url;
}

} // namespace
