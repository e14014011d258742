// App Store order and confirmation queries as the payment host checks them: the stand-in's desk
// signs independently with the constants of the same configuration file.
#include "tests/service/ServiceLoopback.h"
#include "tests/testkit/StoreReceipt.h"

#include "platform/net/HttpClient.h"
#include "service/HttpRequestMethod.h"

#include <nlohmann/json.hpp>

namespace {

class OrderLoopbackTest : public ServiceLoopbackTest {
protected:
    static nlohmann::json getJson(const std::string& url)
    {
        auto result = lumora::HttpClient::getSynchronously(url, std::chrono::seconds(10));
        return nlohmann::json::parse(result.response.text(), nullptr, false);
    }
    static nlohmann::json postJson(const lumora::Parameters& confirmation)
    {
        lumora::HttpRequest request;
        request.method = "POST";
        request.url = confirmation.at(0).second;
        const std::string& data = confirmation.at(1).second;
        request.body.assign(data.begin(), data.end());
        request.timeout = std::chrono::seconds(10);
        auto result = lumora::HttpClient::sendSynchronously(request);
        return nlohmann::json::parse(result.response.text(), nullptr, false);
    }
};

} // namespace

TEST_F(OrderLoopbackTest, orderThenConfirmationWithAReceiptThatNeedsEscaping)
{
    auto order = getJson(HttpRequestMethod::packageGetOrder(std::string("10001"), std::string("H7")));
    ASSERT_EQ(order.value("status", ""), "0") << order.dump();
    const std::string orderNumber = order.value("order", "");

    // The store's receipt is Base64: the form must carry its "+", "/" and "=" unchanged, or the
    // payment host finds the store's signature broken.
    const std::string receipt = lumora::testkit::storeReceipt("1000000001");
    auto confirmation = HttpRequestMethod::packageConfirmOrder(std::string("10001"), std::string("H7"), orderNumber,
                                                               receipt);
    EXPECT_EQ(postJson(confirmation).value("status", ""), "0");
    EXPECT_EQ(postJson(confirmation).value("status", ""), "-3") << "an order is confirmed once";
}

TEST_F(OrderLoopbackTest, aClientWithAnotherConstantIsRefused)
{
    ASSERT_FALSE(ClientConfig::apply("orderConstant = NOTTHEDESKS13"));
    auto order = getJson(HttpRequestMethod::packageGetOrder(std::string("10001"), std::string("H7")));
    EXPECT_NE(order.value("status", ""), "0") << order.dump();
}
