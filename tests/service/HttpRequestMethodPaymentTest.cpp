/*
 * Pins the requests that do not use the signed envelope: recharge addresses on the web root, the
 * verification picture and song search queries, and the order queries for the payment host, which
 * carry a key of their own. Whole strings are compared, so parameter order, encoding and the
 * clock's time all count. Tests that move the clock or remove the device do so in their own body.
 */
#include "tests/service/HttpRequestMethodFixture.h"

#include "platform/foundation/Clock.h"

using H = HttpRequestMethod;
using std::nullopt;

// The manual clock starts at 1780000000 seconds since 1970; stamps add "121".

TEST_F(HttpRequestMethodTest, paymentAddressesOnTheWebRoot)
{
    // The addresses are built while the array is filled, inside the test body and so after SetUp.
    // In the unionpay row a missing halvaneId stays as an empty parameter.
    struct Case { const char* name; std::string address, expected; };
    const Case cases[] = {
        {"alipay", H::packageGetAlixPayOrderString("42", "H7", 100),
         "http://127.0.0.1:9/index.php?action=getMobilePayUrl&userId=42&halvaneId=H7&amount=100"
         "&alipayBankId=undefined&bankId=undefined&payType=30&agentUserId=0&n=1780000000121&pid=2"},
        {"phone card", H::packagePhoneRecharge("42", "H7", "SZX", "0123", "p&w=1+2/", 50),
         "http://127.0.0.1:9/index.php?action=getMobilePayUrl&userId=42&halvaneId=H7&amount=50&cardType=SZX"
         "&payType=28&agentUserId=0&cardNo=0123&cardPwd=p%26w%3D1%2B2%2F&n=1780000000121&pid=2"},
        {"unionpay", H::packageGetUnionPayTN("42", nullopt, "00", 10),
         "http://127.0.0.1:9/index.php?action=getMobilePayUrl&userId=42&halvaneId=&cardType=00&amount=10"
         "&alipayBankId=undefined&bankId=undefined&payType=35&agentUserId=0&n=1780000000121&pid=2"},
        {"result", H::packageGetPhoneRechargeResult("A 1"),
         "http://127.0.0.1:9/index.php?action=getRechargeResult&orderNum=A%201"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.address, c.expected) << c.name;
}

TEST_F(HttpRequestMethodTest, stampDropsTheFractionOfTheSecond)
{
    const std::string first = H::packageGetAlixPayOrderString("1", "2", 3);
    // At 0.9 seconds rounding would already give 1780000001, so an unchanged address proves
    // truncation. The further 0.1 completes the second and the stamp moves on.
    lumora::Clock::advanceManual(lumora::seconds(0.9));
    EXPECT_EQ(H::packageGetAlixPayOrderString("1", "2", 3), first);
    lumora::Clock::advanceManual(lumora::seconds(0.1));
    EXPECT_NE(H::packageGetAlixPayOrderString("1", "2", 3).find("n=1780000001121"), std::string::npos);
}

TEST_F(HttpRequestMethodTest, verificationPictureAndSongSearchQueriesAreUnsigned)
{
    // The outer parentheses keep the macro from taking the commas in the braces as separators of
    // its arguments.
    EXPECT_EQ(H::packageGetVerificationCode("register", 90, 45),
              (lumora::Parameters{{"t", "register"}, {"w", "90"}, {"h", "45"}, {"imei", kDevice},
                                  {"r", "1780000000121"}}));
    // Without a device imei is sent empty, whereas an unset type or keyword drops its pair.
    lumora::DeviceIdentifier::useNone();
    EXPECT_EQ(H::packageGetVerificationCode(nullopt, 95, 30),
              (lumora::Parameters{{"w", "95"}, {"h", "30"}, {"imei", ""}, {"r", "1780000000121"}}));
    EXPECT_EQ(H::packageGetSearchSongList("月亮", 2, 20),
              (lumora::Parameters{{"cmd", "300"}, {"keyword", "月亮"}, {"outputtype", "json"}, {"imei", ""},
                                  {"page", "2"}, {"pageSize", "20"}}));
    EXPECT_EQ(field(H::packageGetSearchSongList(nullopt, 1, 20), "keyword"), "<absent>");
}

TEST_F(HttpRequestMethodTest, orderQueriesAreSignedForThePaymentHost)
{
    // Shared by the order and confirmation queries, so auth does not depend on the order number or
    // the receipt, while the key does. Here ts is plain seconds without the added digits.
    const std::string common = "user=42&halvane=H7&ts=1780000000&device=" + std::string(kDevice) +
                               "&isnewrecharge=1&channel=1006&auth=6ce600";
    EXPECT_EQ(H::packageGetOrder("42", "H7"),
              "http://127.0.0.1:9/pay/order.php?" + common + "&key=04bd90c02e04c083e0496bbec4e6318c");
    EXPECT_EQ(H::packageConfirmOrder("42", "H7", "O1", "ab+/="),
              (lumora::Parameters{{"url", "http://127.0.0.1:9/pay/confirm.php"},
                                  {"data", common + "&order=O1&t-order=ab%2B%2F%3D"
                                                    "&key=1047b92690acc04b0403218276e988e0"}}));
    EXPECT_EQ(H::packageConfirmOrderString("42", "H7", "O1", nullopt),
              common + "&order=O1&key=a298df285a1c4eca2d6becea14e5e56e")
        << "no purchase data: no t-order, and the key signs without it";
}

TEST_F(HttpRequestMethodTest, orderWithoutDeviceOrUserSignsWhatIsThere)
{
    // Unlike imei above, device disappears from the query when there is none, as does halvane. The
    // auth value differs from that of the full query at the same ts.
    lumora::DeviceIdentifier::useNone();
    EXPECT_EQ(H::packageGetOrderString("42", nullopt),
              "user=42&ts=1780000000&isnewrecharge=1&channel=1006&auth=b34a0a&key=1e28583f593c04d6ab054493014c7b85");
}

// Pairs keep their order, values are percent-encoded with a space as %20, and no "&" is left at
// either end.
TEST_F(HttpRequestMethodTest, dictionaryConvertString)
{
    EXPECT_EQ(H::DictionaryConvertString({}), "");
    EXPECT_EQ(H::DictionaryConvertString({{"a", "1"}}), "a=1");
    EXPECT_EQ(H::DictionaryConvertString({{"a", "1"}, {"b", "x y&z"}}), "a=1&b=x%20y%26z");
}

// Needs no session or settings, hence TEST without the fixture. The longer "10179210" shows that
// the whole text must match and not just its start.
TEST(HttpRequestMethod, isQivRoom)
{
    EXPECT_TRUE(HttpRequestMethod::isQivRoom("1017921"));
    for (const auto& other : {HttpRequestMethod::Text("1017922"), HttpRequestMethod::Text(""),
                              HttpRequestMethod::Text(nullopt), HttpRequestMethod::Text("10179210")})
        EXPECT_FALSE(HttpRequestMethod::isQivRoom(other));
}
