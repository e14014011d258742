// The other scripts: pictures, payments, the song search, and what the service records.
#include "tests/tools/standin/StandinTestClient.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/StoreReceipt.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "tools/standin/PaymentDesk.h"
#include "tools/standin/SharedConstants.h"
#include "tools/standin/Wallets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>
#include <sstream>
#include <unistd.h>

#include "tools/standin/ServiceMethods.h"

#include <cmath>
#include <future>

namespace lumora::standin_test {
namespace {

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

// Whether a socket of another program could be bound to the loopback port.
bool bindsTo(int port)
{
    // SO_REUSEADDR is not set, so bind fails while another socket holds the port. The probe closes
    // its own socket at once and does not keep the port for itself.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(sock);
    return bound;
}

TEST_F(StandinTest, WebRootAndHostsPointAtTheChosenPort)
{
    ASSERT_GT(service.port(), 0);
    std::string root = "http://127.0.0.1:" + std::to_string(service.port()) + "/";
    EXPECT_EQ(service.webRoot(), root);
    EXPECT_EQ(service.imageHost(), root + "img/");
    EXPECT_EQ(service.paymentHost(), root + "pay/");
    // The song search host has no trailing slash, unlike the other three.
    EXPECT_EQ(service.songSearchHost() + "/", root);
    EXPECT_FALSE(service.start()) << "already serving";

    StandinService second;
    EXPECT_FALSE(second.start(service.port())) << "the port is taken";

    // Kept in a variable because stop() sets the service's port to 0, and the restart needs the
    // old number.
    int port = service.port();
    service.stop();
    EXPECT_EQ(service.port(), 0);
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/image.php")) << "stopped";
    EXPECT_FALSE(bindsTo(port)) << "held while stopped: nothing else takes it";
    // The service can take back the port that it kept from others while stopped, so addresses
    // handed out earlier work again.
    ASSERT_TRUE(service.start(port)) << "restarts on the same port";
    EXPECT_EQ(client().Get("/image.php")->status, 200);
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
    // Waits until both requests are in the record, so that requests() below is read complete.
    ASSERT_TRUE(service.waitForRequests(2, kExchangeWait));

    auto received = service.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/MServices.php");
    // The client escapes the JSON before the form encoding escapes it again. The service undoes
    // only the outer layer when it records, so %7B still stands for the opening brace.
    EXPECT_EQ(received[0].fields.at("args"), "%7B%22userId%22%3A%2210001%22%7D") << "the once-encoded text";
    EXPECT_EQ(received[0].fields.at("key"), fields.find("key")->second);
    EXPECT_EQ(received[1].method, "GET");
    // The whole map is compared, so a field too many would fail as well.
    EXPECT_EQ(received[1].fields, (FormFields{{"t", "reset"}, {"w", "90"}}));

    service.clearRequests();
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(StandinTest, MultipartUploadIsCheckedOverItsTextParts)
{
    auto fields = envelope("MobileService.PhotoService.uploadPhoto", nlohmann::json::object());
    httplib::MultipartFormDataItems parts;
    // An empty file name marks a part as text, which the service puts in fields.
    for (const auto& [name, value] : fields)
        parts.push_back({name, value, "", ""});
    // The envelope is signed before this part is added, so the signature does not cover the file's
    // bytes.
    parts.push_back({"photo", kPngSignature + "rest", "image.png", "image/png"});

    auto reply = nlohmann::json::parse(client().Post("/MServices.php", parts)->body);
    // The message asks for a log-in, so the request got past the signature check. A bad signature
    // would not lead to this reply.
    EXPECT_EQ(reply["status"], 0) << "signed well, but nobody is logged in";
    EXPECT_EQ(reply["errorcode"], "请先登录");

    auto received = service.requests().at(0);
    EXPECT_EQ(received.fields.at("mtd"), "MobileService.PhotoService.uploadPhoto");
    // File parts are kept in files only, never among the text fields.
    EXPECT_EQ(received.fields.count("photo"), 0u);
    EXPECT_EQ(received.files.at("photo").filename, "image.png");
    EXPECT_EQ(received.files.at("photo").content, kPngSignature + "rest");
}

TEST_F(StandinTest, SurveyAcceptsOnlyACompleteAnswer)
{
    const std::string id(48, 'A');
    // An answer counts with an id and both data fields. The values 2 and 3 for data[795] are taken
    // and 4 is not; the last two cases leave out the id and data[796].
    struct Case {
        httplib::Params form;
        int status;
    } cases[] = {
        {{{"id", id}, {"data[795]", "2"}, {"data[796]", "1.0"}}, 1},
        {{{"id", id}, {"data[795]", "3"}, {"data[796]", "1.0"}}, 1},
        {{{"id", id}, {"data[795]", "4"}, {"data[796]", "1.0"}}, 0},
        {{{"data[795]", "1"}, {"data[796]", "1.0"}}, 0},
        {{{"id", id}, {"data[795]", "1"}}, 0},
    };
    for (const auto& c : cases) {
        auto res = client().Post("/survey/default/save", c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(nlohmann::json::parse(res->body)["status"], c.status) << res->body;
    }
}

TEST_F(StandinTest, ObserverHearsEachRequestWithItsStatus)
{
    std::mutex mutex;
    std::vector<std::pair<std::string, int>> heard;
    // The service calls the observer from its own thread, so the list is guarded by the mutex here
    // and again where the test reads it.
    service.setRequestObserver([&](const ReceivedRequest& request, int status) {
        std::lock_guard lock(mutex);
        heard.emplace_back(request.path, status);
    });
    ASSERT_TRUE(client().Get("/image.php"));
    ASSERT_TRUE(client().Get("/nothing.php"));
    std::lock_guard lock(mutex);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int>>{{"/image.php", 200}, {"/nothing.php", 404}}));
}

TEST_F(StandinTest, RawReplyForAPathBypassesEveryCheck)
{
    // This post carries no fields and no signature, yet it gets the set reply: overrides are
    // looked up before the request is examined.
    service.setRawReply("/MServices.php", {200, "<html>busy</html>", "text/html"});
    auto res = client().Post("/MServices.php", httplib::Params{});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "<html>busy</html>");

    service.setRawReply("/image.php", {503, "", "text/plain"});
    EXPECT_EQ(client().Get("/image.php")->status, 503);

    // Drops the raw replies of both paths, and /image.php serves its picture again.
    service.clearOverrides();
    EXPECT_EQ(client().Get("/image.php")->status, 200);
}

TEST_F(StandinTest, DelayedReplyOutlastsAClientTimeoutAndStopCutsItShort)
{
    service.setRawReply("/MServices.php", {200, "{}", "application/json", std::chrono::minutes(10)});
    auto impatient = client();
    // The arguments are seconds and microseconds, so this client gives up after 100 ms while the
    // reply is held for ten minutes.
    impatient.set_read_timeout(0, 100'000);
    EXPECT_FALSE(impatient.Post("/MServices.php", httplib::Params{}));

    // The post blocks until it is answered or cut off, so it runs on another thread while this one
    // stops the service.
    auto waiting = std::async(std::launch::async, [this] { return client().Post("/MServices.php", httplib::Params{}); });
    // The request that timed out was recorded first. Waiting for two makes sure the second has
    // arrived before stop(), or there would be no held reply to cut short.
    ASSERT_TRUE(service.waitForRequests(2, kExchangeWait));
    service.stop();
    // Five seconds is far below the ten-minute delay, so a ready future shows that stop() released
    // the held reply.
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(StandinTest, PaymentAddressesAnswerPerPayType)
{
    // The halves of the address that all pay types share; each request adds its payType, which
    // decides the shape of the reply: actionUrl for 30, tn for 35, orderNum for 28.
    const std::string common = "/index.php?action=getMobilePayUrl&userId=10001&halvaneId=h20140001&amount=10";
    auto alipay = getJson(common + "&alipayBankId=undefined&bankId=undefined&payType=30&agentUserId=0&n=1121&pid=2");
    EXPECT_TRUE(alipay["actionUrl"].is_string());
    auto unionPay = getJson(common + "&cardType=00&payType=35&agentUserId=0&n=1121&pid=2");
    EXPECT_TRUE(unionPay["tn"].is_string());
    // An unknown pay type is refused with a status, and so is the amount "abc" on the next line.
    EXPECT_EQ(getJson(common + "&payType=99")["status"], 0);
    EXPECT_EQ(getJson("/index.php?action=getMobilePayUrl&userId=10001&amount=abc&payType=30")["status"], 0);

    // Only the empty card number and password set this request apart from the accepted one below.
    auto refusedCard = getJson(common + "&cardType=SZX&payType=28&agentUserId=0&cardNo=&cardPwd=&n=1121&pid=2");
    EXPECT_EQ(refusedCard["status"], 0);
    EXPECT_TRUE(refusedCard["error"].is_string());
    auto card = getJson(common + "&cardType=SZX&payType=28&agentUserId=0&cardNo=1234&cardPwd=5678&n=1121&pid=2");
    ASSERT_EQ(card["status"], 1);
    std::string orderNum = card["orderNum"];
    EXPECT_EQ(getJson("/index.php?action=getRechargeResult&orderNum=LM999")["status"], 0);
}

TEST_F(StandinTest, PaidOrdersCreditThePayerOnce)
{
    service.wallets().set("10001", 500);
    const std::string common = "/index.php?action=getMobilePayUrl&userId=10001&halvaneId=h20140001";
    // A phone card of 100 yuan (85 coins a yuan) is credited when the operator's check answers,
    // on the second poll; a card is taken once.
    auto card = getJson(common + "&amount=100&cardType=1&payType=28&agentUserId=0&cardNo=123&cardPwd=456&n=1121&pid=2");
    ASSERT_EQ(card["status"], 1);
    const std::string result = "/index.php?action=getRechargeResult&orderNum=" + card["orderNum"].get<std::string>();
    // The first poll finds the card still being checked, and nothing is credited yet.
    EXPECT_EQ(getJson(result)["status"], 0);
    EXPECT_EQ(service.wallets().balance("10001"), 500);
    EXPECT_EQ(getJson(result)["status"], 1);
    // A third poll reports success again but must not credit again: 100 yuan at 85 coins make 8500
    // once, and the balance is 9000.
    EXPECT_EQ(getJson(result)["status"], 1);
    EXPECT_EQ(service.wallets().balance("10001"), 500 + 8500);
    // The same card number was accepted above, so it is refused even for another amount. The line
    // after fails on its number "12a", which is not all digits.
    EXPECT_EQ(getJson(common + "&amount=10&cardType=1&payType=28&agentUserId=0&cardNo=123&cardPwd=456&n=1121&pid=2")["status"], 0);
    EXPECT_EQ(getJson(common + "&amount=10&cardType=1&payType=28&agentUserId=0&cardNo=12a&cardPwd=456&n=1121&pid=2")["status"], 0);

    // Alipay and UnionPay orders wait until the payment service settles them: 100 coins a yuan.
    auto alipay = getJson(common + "&amount=12&alipayBankId=undefined&bankId=undefined&payType=30&agentUserId=0&n=1121&pid=2");
    std::string actionUrl = alipay["actionUrl"];
    // The trade number starts after 13 characters and ends before the first '&'. With the '&' at
    // position 18, substr(13, 5) takes five characters.
    std::string tradeNo = actionUrl.substr(13, actionUrl.find('&') - 13);
    auto unionPay = getJson(common + "&cardType=01&amount=3&payType=35&agentUserId=0&n=1121&pid=2");
    // Their results say so once settled, however often asked before.
    const std::string alipayResult = "/index.php?action=getRechargeResult&orderNum=" + tradeNo;
    // Unlike a phone card, this order does not move on when polled: only settle() pays it.
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(getJson(alipayResult)["status"], 0);
    EXPECT_EQ(service.wallets().balance("10001"), 9000);
    EXPECT_TRUE(service.payments().settle(tradeNo));
    EXPECT_EQ(getJson(alipayResult)["status"], 1);
    // Settling is accepted once per order. A repeat and the unknown number below return false and
    // credit nothing.
    EXPECT_FALSE(service.payments().settle(tradeNo));
    EXPECT_TRUE(service.payments().settle(unionPay["tn"]));
    EXPECT_FALSE(service.payments().settle("LM999"));
    // 12 yuan and 3 yuan at 100 coins give 1200 and 300 on top of the 9000.
    EXPECT_EQ(service.wallets().balance("10001"), 9000 + 1200 + 300);
}

// A card carrier settles a card on its own: a taken card is credited when its check ends,
// whether the client asks for the result or not (a client whose answer was lost never asks).
TEST_F(StandinTest, ATakenCardIsCreditedWhenItsCheckEndsThoughNobodyPolls)
{
    service.wallets().set("10001", 500);
    auto card = getJson("/index.php?action=getMobilePayUrl&userId=10001&amount=10&cardType=1&payType=28&cardNo=123"
                        "&cardPwd=456");
    ASSERT_EQ(card["status"], 1);
    // Stops one second before the check ends, so the balance read next shows that nothing is
    // credited early.
    Clock::advanceManual(PaymentDesk::kCardCheckTime - std::chrono::seconds(1));
    // This request has nothing to do with the card. It gives the service something to handle after
    // the clock moved, without polling the order.
    getJson("/lookup?id=0");
    EXPECT_EQ(service.wallets().balance("10001"), 500);
    Clock::advanceManual(std::chrono::seconds(1));
    getJson("/lookup?id=0");
    // 10 yuan bring 800 coins, 80 a yuan, while the 100 yuan card of the test before brings 85 a
    // yuan.
    EXPECT_EQ(service.wallets().balance("10001"), 500 + 800);
    const std::string result = "/index.php?action=getRechargeResult&orderNum=" + card["orderNum"].get<std::string>();
    // A late poll learns the result but does not credit a second time.
    EXPECT_EQ(getJson(result)["status"], 1);
    EXPECT_EQ(service.wallets().balance("10001"), 500 + 800) << "credited once";
}

// What an order query is built from. The defaults describe one user and device, so a test names
// only the fields it changes; order and receipt matter only in a confirmation. Designated
// initialisers must follow the declaration order.
struct Order {
    std::string user = "10001";
    std::string device = "device-1";
    long long ts = 1780000000;
    std::string order;
    std::string receipt;
};

// An order query as the client writes it: auth and key over the plain values, which travel
// escaped or not.
std::string orderQuery(const Order& o, bool confirmation, bool escaped)
{
    // The time is scaled and rounded to a whole number before it enters auth, so auth depends on
    // this bucket and not on the exact second.
    std::string bucket = std::to_string(std::llround(static_cast<double>(o.ts) * kOrderTimeFactor));
    // Only the first six hex digits of the hash are sent as auth.
    std::string auth = md5Hex(o.device + o.user + "1006" + kOrderConstant + bucket).substr(0, 6);
    std::vector<std::pair<std::string, std::string>> fields{
        {"user", o.user}, {"halvane", "h20140001"}, {"ts", std::to_string(o.ts)}, {"device", o.device},
        {"isnewrecharge", "1"}, {"channel", "1006"}, {"auth", auth}};
    std::string signer = o.device + o.user + "1006";
    // A confirmation is signed over two more values. They are joined without separators, so signer
    // must append them in the order the service hashes them.
    if (confirmation) {
        fields.insert(fields.end(), {{"order", o.order}, {"t-order", o.receipt}});
        signer += o.order + o.receipt;
    }
    // The key goes in last and covers auth too. Being last, it is also what changes when a test
    // appends a character to the whole query.
    fields.emplace_back("key", md5Hex(signer + auth + kOrderConstant));
    std::string text;
    for (const auto& [name, value] : fields)
        text += (text.empty() ? "" : "&") + name + "=" + (escaped ? percentEncode(value) : value);
    return text;
}

// The fields of a query whose values travel as they are.
FormFields splitForTest(const std::string& query)
{
    FormFields fields;
    std::istringstream pairs(query);
    // Splits at the first '=', so a value may contain more of them. A repeated name keeps its last
    // value. A pair without '=' becomes both name and value, since npos + 1 wraps to 0.
    for (std::string pair; std::getline(pairs, pair, '&');)
        fields[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
    return fields;
}

using lumora::testkit::storeReceipt;

TEST_F(StandinTest, AppStoreOrderIsSignedAndCreditedOnceToItsOwner)
{
    auto newOrder = [&](const Order& o) { return getJson("/pay/order.php?" + orderQuery(o, false, true)); };
    // The body goes out exactly as built, so a test decides for itself whether the values are
    // escaped.
    auto confirm = [&](const std::string& body) {
        auto res = client().Post("/pay/confirm.php", body, "application/x-www-form-urlencoded");
        return res ? nlohmann::json::parse(res->body, nullptr, false)["status"] : nlohmann::json();
    };
    auto first = newOrder({});
    auto second = newOrder({});
    ASSERT_EQ(first["status"], "0");
    ASSERT_EQ(second["status"], "0");
    EXPECT_NE(first["order"], second["order"]);
    EXPECT_EQ(getJson("/pay/order.php?" + orderQuery({}, false, true) + "0")["status"], "-1") << "key changed";
    // Puts another ts in front of the signed one, so the query holds two that disagree.
    EXPECT_EQ(getJson("/pay/order.php?ts=1&" + orderQuery({}, false, true))["status"], "-1") << "ts not the signed one";

    // The balance is compared with this starting value, so the test does not depend on what the
    // wallet holds at first.
    const long long before = service.wallets().balance("10001");
    Order paid{.order = first["order"], .receipt = storeReceipt("1000000001")};
    EXPECT_EQ(confirm(orderQuery(paid, true, false)), "0") << "values as they are";
    EXPECT_EQ(confirm(orderQuery(paid, true, true)), "-3") << "redeemed before";
    // The store transaction is remembered apart from the order. The refusal leaves the second
    // order open, and the next confirmation pays it with a new transaction.
    EXPECT_EQ(confirm(orderQuery({.order = second["order"], .receipt = paid.receipt}, true, true)), "-3")
        << "the same store transaction under another order";
    EXPECT_EQ(confirm(orderQuery({.order = second["order"], .receipt = storeReceipt("1000000002")}, true, true)), "0")
        << "values escaped";
    // Two confirmations went through, at 2000 coins each; the two refused ones added nothing.
    EXPECT_EQ(service.wallets().balance("10001"), before + 4000);

    struct Refused {
        const char* what;
        std::string body;
    };
    // A real order that is never paid. The bodies that use it are refused for the one thing wrong
    // with each, not for an unknown order.
    std::string unpaid = newOrder({})["order"];
    // The query is complete and signed here. In the list, the second character of its receipt is
    // overwritten: "t-order=" is 8 characters long, so + 9 lands one past the receipt's first. The
    // key then no longer fits.
    std::string forged = orderQuery({.order = unpaid, .receipt = storeReceipt("1000000003")}, true, false);
    // Two receipts claim the 39200 coin product: one has 64 zeros for a signature, the other the
    // signature made for the 400 coin product of the same transaction.
    const Refused refused[] = {
        {"no receipt", orderQuery({.order = unpaid, .receipt = ""}, true, false)},
        {"never issued", orderQuery({.order = "LM99", .receipt = storeReceipt("1000000004")}, true, false)},
        {"issued to another user", orderQuery({.user = "10002", .order = unpaid, .receipt = storeReceipt("1000000005")},
                                              true, false)},
        {"a receipt the store did not sign", orderQuery({.order = unpaid, .receipt = storeReceipt("1000000006",
                                                         "com.lumora.39200coin", std::string(64, '0'))}, true, false)},
        {"a product changed after the store signed",
         orderQuery({.order = unpaid, .receipt = storeReceipt("1000000007", "com.lumora.39200coin",
                                                              SKReceiptSignature("1000000007", "com.lumora.400coin"))},
                    true, false)},
        {"receipt changed after signing", forged.replace(forged.find("t-order=") + 9, 1, "x")},
        {"not a query", "garbage"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(confirm(r.body), "-1") << r.what;
    // No refusal credited anything, neither to the owner nor to the other user named in one of
    // them.
    EXPECT_EQ(service.wallets().balance("10001"), before + 4000);
    EXPECT_EQ(service.wallets().balance("10002"), 0);
}

// A payment desk that keeps its orders in a folder, with its own wallets: one object a run.
struct KeptPaymentDesk {
    KeptPaymentDesk(const std::filesystem::path& folder)
        : desk(SharedConstants::load(testClientConfig()))
    {
        // The wallets must be set before keepIn, which reads the kept orders back and credits
        // them; the restart tests find those credits right after construction.
        desk.setWallets(&wallets);
        EXPECT_TRUE(desk.keepIn(folder));
    }
    // Declared before the desk, which keeps a pointer to it: members are destroyed in reverse
    // order, so the wallets outlive the desk.
    Wallets wallets;
    PaymentDesk desk;
};

std::filesystem::path emptyPaymentFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / ("payment-desk-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left. The folder is not created
    // again here, so keepIn starts with a path that does not exist.
    std::filesystem::remove_all(folder);
    return folder;
}

// Given a folder, a restarted desk knows its orders and what it credited: the same transaction
// is not credited twice, an order issued before the restart is still confirmed for its owner,
// and the wallets hold the kept credits again.
TEST_F(StandinTest, AppStoreCreditsOutliveARestartOfTheDesk)
{
    const auto folder = emptyPaymentFolder();
    // The query is built unescaped because splitForTest does not decode its values.
    auto orderOf = [](PaymentDesk& desk, const Order& o) {
        return desk.order(splitForTest(orderQuery(o, false, false)))["order"].get<std::string>();
    };
    std::string pendingOrder;
    {
        // The inner scope destroys this desk before the next one opens the same folder, as a real
        // restart would.
        KeptPaymentDesk first(folder);
        const std::string order = orderOf(first.desk, {});
        // Issued but not confirmed, so that the restarted desk has an open order to recognise.
        pendingOrder = orderOf(first.desk, {});
        EXPECT_EQ(first.desk.confirm(orderQuery({.order = order, .receipt = storeReceipt("1000000001")}, true, false))["status"], "0");
        EXPECT_EQ(first.wallets.balance("10001"), 2000);
    }
    KeptPaymentDesk restarted(folder);
    PaymentDesk& desk = restarted.desk;
    // The new wallets start empty, so these coins can only come from what the folder kept.
    EXPECT_EQ(restarted.wallets.balance("10001"), 2000) << "the kept credit";
    // The transaction was used before the restart, so it is refused under another order too. The
    // order itself stays open and is paid with a new transaction next.
    EXPECT_EQ(desk.confirm(orderQuery({.order = pendingOrder, .receipt = storeReceipt("1000000001")}, true, false))["status"],
              "-3");
    EXPECT_EQ(desk.confirm(orderQuery({.order = pendingOrder, .receipt = storeReceipt("1000000002")}, true, false))["status"],
              "0");
    EXPECT_EQ(restarted.wallets.balance("10001"), 4000);
    // Had the counter started over, a new order could get the number of one already issued.
    EXPECT_NE(orderOf(desk, {}), pendingOrder) << "order numbers go on counting";
    std::filesystem::remove_all(folder);
}

// The web root's orders outlive a restart too: a settled Alipay order is credited again but not
// settled twice, a UnionPay order issued before settles after, a phone card keeps its polls and
// is not taken again, and one never polled still settles when its check ends.
TEST_F(StandinTest, AlipayUnionPayAndCardOrdersOutliveARestartOfTheDesk)
{
    const auto folder = emptyPaymentFolder();
    // Calls the desk directly, without HTTP, always as user 10001. The queries must hold no
    // escaped values, as nothing decodes them.
    auto ask = [](PaymentDesk& desk, const std::string& query) {
        return desk.webRootAction(splitForTest("userId=10001&" + query));
    };
    const std::string card = "action=getMobilePayUrl&amount=10&payType=28&cardNo=123&cardPwd=456";
    std::string alipayOrder, unionPayTn, cardResult;
    {
        KeptPaymentDesk first(folder);
        const std::string url = ask(first.desk, "action=getMobilePayUrl&amount=12&payType=30")["actionUrl"];
        alipayOrder = url.substr(13, url.find('&') - 13);
        unionPayTn = ask(first.desk, "action=getMobilePayUrl&amount=3&cardType=01&payType=35")["tn"];
        cardResult = "action=getRechargeResult&orderNum=" + ask(first.desk, card)["orderNum"].get<std::string>();
        EXPECT_TRUE(first.desk.settle(alipayOrder));
        // One of the two polls a card needs happens before the restart, the other after it.
        EXPECT_EQ(ask(first.desk, cardResult)["status"], 0) << "the first poll";
        // A second card, number 124, which is accepted and then left alone until the clock moves.
        ASSERT_EQ(ask(first.desk, "action=getMobilePayUrl&amount=10&payType=28&cardNo=124&cardPwd=456")["status"], 1);
        // Only the Alipay order of 12 yuan is credited so far; the UnionPay order and both cards
        // are still open.
        EXPECT_EQ(first.wallets.balance("10001"), 1200);
    }
    KeptPaymentDesk restarted(folder);
    EXPECT_EQ(restarted.wallets.balance("10001"), 1200) << "the kept credit";
    EXPECT_FALSE(restarted.desk.settle(alipayOrder)) << "settled before the restart";
    EXPECT_TRUE(restarted.desk.settle(unionPayTn));
    // Succeeds only if the poll made before the restart was kept: a count that started over would
    // answer 0 here.
    EXPECT_EQ(ask(restarted.desk, cardResult)["status"], 1) << "the second poll";
    // 1200 kept, 300 for the 3 yuan UnionPay order, and 800 for the 10 yuan card just polled.
    EXPECT_EQ(restarted.wallets.balance("10001"), 1200 + 300 + 800);
    EXPECT_EQ(ask(restarted.desk, card)["status"], 0) << "the card was used";
    Clock::advanceManual(PaymentDesk::kCardCheckTime);
    // Ends the check of card 124 and adds its 800 coins. Card 123 was credited by its poll and is
    // not paid again.
    restarted.desk.settleCheckedCards();
    EXPECT_EQ(restarted.wallets.balance("10001"), 1200 + 300 + 800 + 800) << "a card never polled settles on its own";
    std::filesystem::remove_all(folder);
}

TEST_F(StandinTest, SongSearchFiltersAndPages)
{
    // append_query_params escapes the values, which the Chinese keywords need.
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
    // Three songs match, so with two on a page the second page holds the one left over.
    EXPECT_EQ(search({{"cmd", "300"}, {"keyword", "月"}, {"page", "2"}, {"pageSize", "2"}})["data"].size(), 1u);
    EXPECT_EQ(search({{"cmd", "300"}, {"page", "-1"}, {"pageSize", "x"}})["data"].size(), 15u) << "bad numbers: page 1 of 15";
    // No match gives an empty array, not null or a missing field.
    EXPECT_EQ(search({{"cmd", "300"}, {"keyword", "没有这首歌"}})["data"], nlohmann::json::array());
    // Without cmd the search is refused, although the keyword alone has matches.
    EXPECT_EQ(search({{"keyword", "月"}})["status"], 0);
}

} // namespace
} // namespace lumora::standin_test
