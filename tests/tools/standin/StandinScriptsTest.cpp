// The other scripts: pictures, payments, the song search, and what the service records.
#include "tests/tools/standin/StandinTestClient.h"

#include "tools/standin/ServiceMethods.h"

#include <future>

namespace lumora::standin_test {
namespace {

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

TEST_F(StandinTest, WebRootAndHostsPointAtTheChosenPort)
{
    ASSERT_GT(service.port(), 0);
    std::string root = "http://127.0.0.1:" + std::to_string(service.port()) + "/";
    EXPECT_EQ(service.webRoot(), root);
    EXPECT_EQ(service.imageHost(), root + "img/");
    EXPECT_EQ(service.paymentHost(), root + "pay/");
    EXPECT_EQ(service.songSearchHost() + "/", root);
    EXPECT_FALSE(service.start()) << "already serving";

    StandinService second;
    EXPECT_FALSE(second.start(service.port())) << "the port is taken";
}

TEST_F(StandinTest, PicturesArePngForAnyQueryOrPath)
{
    for (const char* path : {"/image.php?t=register&w=90&h=45&imei=&r=1780000000121", "/image.php", "/img/avatar/10001.png"}) {
        auto res = client().Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png") << path;
        EXPECT_EQ(res->body.substr(0, kPngSignature.size()), kPngSignature) << path;
    }
    EXPECT_EQ(client().Get("/nothing.php")->status, 404);
}

TEST_F(StandinTest, RequestsAreRecordedWithTheirDecodedFields)
{
    auto fields = envelope(kGetUserInfo, {{"userId", "10001"}});
    ASSERT_TRUE(client().Post("/MServices.php", fields));
    ASSERT_TRUE(client().Get("/image.php?t=reset&w=90"));
    ASSERT_TRUE(service.waitForRequests(2, std::chrono::seconds(5)));

    auto received = service.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/MServices.php");
    EXPECT_EQ(received[0].fields.at("args"), "%7B%22userId%22%3A%2210001%22%7D") << "the once-encoded text";
    EXPECT_EQ(received[0].fields.at("key"), fields.find("key")->second);
    EXPECT_EQ(received[1].method, "GET");
    EXPECT_EQ(received[1].fields, (FormFields{{"t", "reset"}, {"w", "90"}}));

    service.clearRequests();
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(StandinTest, MultipartUploadIsCheckedOverItsTextParts)
{
    auto fields = envelope("MobileService.PhotoService.uploadPhoto", nlohmann::json::object());
    httplib::MultipartFormDataItems parts;
    for (const auto& [name, value] : fields)
        parts.push_back({name, value, "", ""});
    parts.push_back({"photo", kPngSignature + "rest", "image.png", "image/png"});

    auto reply = nlohmann::json::parse(client().Post("/MServices.php", parts)->body);
    EXPECT_EQ(reply["status"], StandinUnknownMethod) << "signed well, but no upload fixture";

    auto received = service.requests().at(0);
    EXPECT_EQ(received.fields.at("mtd"), "MobileService.PhotoService.uploadPhoto");
    EXPECT_EQ(received.fields.count("photo"), 0u);
    EXPECT_EQ(received.files.at("photo").filename, "image.png");
    EXPECT_EQ(received.files.at("photo").content, kPngSignature + "rest");
}

TEST_F(StandinTest, RawReplyForAPathBypassesEveryCheck)
{
    service.setRawReply("/MServices.php", {200, "<html>busy</html>", "text/html"});
    auto res = client().Post("/MServices.php", httplib::Params{});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "<html>busy</html>");

    service.setRawReply("/image.php", {503, "", "text/plain"});
    EXPECT_EQ(client().Get("/image.php")->status, 503);

    service.clearOverrides();
    EXPECT_EQ(client().Get("/image.php")->status, 200);
}

TEST_F(StandinTest, DelayedReplyOutlastsAClientTimeoutAndStopCutsItShort)
{
    service.setRawReply("/MServices.php", {200, "{}", "application/json", std::chrono::minutes(10)});
    auto impatient = client();
    impatient.set_read_timeout(0, 100'000);
    EXPECT_FALSE(impatient.Post("/MServices.php", httplib::Params{}));

    auto waiting = std::async(std::launch::async, [this] { return client().Post("/MServices.php", httplib::Params{}); });
    ASSERT_TRUE(service.waitForRequests(2, std::chrono::seconds(5)));
    service.stop();
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(StandinTest, PaymentAddressesAnswerPerPayType)
{
    const std::string common = "/index.php?action=getMobilePayUrl&userId=10001&halvaneId=h20140001&amount=10";
    auto alipay = getJson(common + "&alipayBankId=undefined&bankId=undefined&payType=30&agentUserId=0&n=1121&pid=2");
    EXPECT_TRUE(alipay["actionUrl"].is_string());
    auto unionPay = getJson(common + "&cardType=00&payType=35&agentUserId=0&n=1121&pid=2");
    EXPECT_TRUE(unionPay["tn"].is_string());
    EXPECT_EQ(getJson(common + "&payType=99")["status"], 0);
    EXPECT_EQ(getJson("/index.php?action=getMobilePayUrl&userId=10001&amount=abc&payType=30")["status"], 0);

    auto refusedCard = getJson(common + "&cardType=SZX&payType=28&agentUserId=0&cardNo=&cardPwd=&n=1121&pid=2");
    EXPECT_EQ(refusedCard["status"], 0);
    EXPECT_TRUE(refusedCard["error"].is_string());
    auto card = getJson(common + "&cardType=SZX&payType=28&agentUserId=0&cardNo=1234&cardPwd=5678&n=1121&pid=2");
    ASSERT_EQ(card["status"], 1);
    std::string orderNum = card["orderNum"];
    EXPECT_EQ(getJson("/index.php?action=getRechargeResult&orderNum=" + orderNum)["status"], 1);
    EXPECT_EQ(getJson("/index.php?action=getRechargeResult&orderNum=LM999")["status"], 0);
}

TEST_F(StandinTest, AppStoreOrderIsCreditedOnce)
{
    auto order = getJson("/pay/order.php?user=10001&halvane=h20140001&ts=1780000000&device=d&isnewrecharge=1&channel=1006&auth=abcdef&key=k");
    ASSERT_EQ(order["status"], "0");
    std::string orderId = order["order"];
    const std::string receipt = "&t-order=ewoJInNpZ25h+dHVyZS/I=&key=k";
    auto confirm = [&](const std::string& body) {
        auto res = client().Post("/pay/confirm.php", body, "application/x-www-form-urlencoded");
        return res ? nlohmann::json::parse(res->body, nullptr, false)["status"] : nlohmann::json();
    };

    EXPECT_EQ(confirm("user=10001&order=" + orderId), "-1") << "no receipt";
    EXPECT_EQ(confirm("user=10001&order=" + orderId + receipt), "0");
    EXPECT_EQ(confirm("user=10001&order=" + orderId + receipt), "-3") << "redeemed before";
    EXPECT_EQ(confirm("user=10001&order=LM000" + receipt), "-1");
    EXPECT_EQ(confirm("user=10001" + receipt), "-1");
    EXPECT_EQ(getJson("/pay/order.php?channel=1006")["status"], "-1");
}

TEST_F(StandinTest, SongSearchFiltersAndPages)
{
    auto search = [&](httplib::Params query) {
        return getJson(httplib::append_query_params("/new/app/i/search.php", query));
    };
    auto hits = search({{"cmd", "300"}, {"keyword", "月"}, {"outputtype", "json"}, {"imei", ""}, {"page", "1"}, {"pageSize", "15"}});
    ASSERT_EQ(hits["status"], 1);
    ASSERT_EQ(hits["data"].size(), 3u);
    for (const auto& song : hits["data"]) {
        EXPECT_NE(song["filename"].get<std::string>().find("月"), std::string::npos);
        EXPECT_TRUE(song["hash"].is_string());
        EXPECT_TRUE(song["size"].is_number());
        EXPECT_TRUE(song["timelength"].is_number());
    }
    EXPECT_EQ(search({{"cmd", "300"}, {"keyword", "月"}, {"page", "2"}, {"pageSize", "2"}})["data"].size(), 1u);
    EXPECT_EQ(search({{"cmd", "300"}, {"page", "-1"}, {"pageSize", "x"}})["data"].size(), 6u) << "bad numbers: page 1 of 15";
    EXPECT_EQ(search({{"cmd", "300"}, {"keyword", "没有这首歌"}})["data"], nlohmann::json::array());
    EXPECT_EQ(search({{"keyword", "月"}})["status"], 0);
}

} // namespace
} // namespace lumora::standin_test
