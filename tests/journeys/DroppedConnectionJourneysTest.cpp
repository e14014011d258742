// Money spent through a network that fails as a user's network may.
#include "tests/journeys/Journey.h"

#include "platform/foundation/PercentEscapes.h"
#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/ProgramRun.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include "platform/foundation/RunLoop.h"
#include "tools/standin/GiftDesk.h"

#include <algorithm>
#include <atomic>

#include <nlohmann/json.hpp>

namespace lumora {

using DroppedConnectionJourney = Journey;

// The service takes the gift, then the connection closes before its answer: the gift is paid
// once, and the panel, from the balance read again, says that it was sent, and shows it.
TEST_F(DroppedConnectionJourney, AGiftWhoseAnswerIsLostIsPaidOnceAndToldAsSent)
{
    service.wallets().set("10001", 5000);
    ::testkit::DroppingProxy network(service.port(), [](const std::string&, const std::string& body) {
        return body.find("GiftService.sendGift") != std::string::npos;
    });
    play("gift-dropped.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network.root()});

    EXPECT_EQ(network.dropped(), 1);
    const std::string failure = "request failed: MobileService.GiftService.sendGift: 网络连接中断，请稍后重试！";
    const std::string shown = log();
    EXPECT_NE(shown.find(failure), std::string::npos);
    EXPECT_EQ(shown.find(failure), shown.rfind(failure)) << "one failure, told once";
    EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u) << "the gift reached the service once";
    EXPECT_EQ(service.wallets().balance("10001"), 4999) << "a rose costs one coin, taken once";
}

// The same for a broadcast, whose user taps send again: it is paid and shown once, and the
// page says that it was sent.
TEST_F(DroppedConnectionJourney, ABroadcastWhoseAnswerIsLostIsPaidOnceAndToldAsSent)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    ::testkit::DroppingProxy network(service.port(), [](const std::string&, const std::string& body) {
        return body.find("RoomService.addRoomBroadcast") != std::string::npos;
    });
    play("broadcast-dropped.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network.root()});

    EXPECT_EQ(network.dropped(), 1);
    EXPECT_EQ(calls("MobileService.RoomService.addRoomBroadcast").size(), 1u) << "the broadcast reached the service once";
    EXPECT_EQ(service.wallets().balance("10001"), 780) << "paid once";
}

// The service holds the broadcast's answer until the viewer, who left its page, opens the room's
// gift panel (its catalogue's request): the answer, taken, comes with no page waiting for it, and
// he is told wherever he is that the broadcast was sent. It is paid and sent once.
TEST_F(DroppedConnectionJourney, ABroadcastAnsweredAfterItsPageClosedIsToldWhereverTheUserIs)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    struct Hold {
        std::mutex mutex;
        std::condition_variable released;
        bool broadcastIn = false;
        bool over = false;
    };
    auto hold = std::make_shared<Hold>();
    service.setRequestGate([hold](const ReceivedRequest& request) {
        const std::string mtd = fieldValue(request.fields, "mtd");
        std::unique_lock lock(hold->mutex);
        if (mtd == "MobileService.RoomService.addRoomBroadcast") {
            hold->broadcastIn = true;
            hold->released.wait_for(lock, std::chrono::seconds(180), [&] { return hold->over; });
        } else if (mtd == "MobileService.GiftService.getGiftList" && hold->broadcastIn) {
            hold->over = true;
            hold->released.notify_all();
        }
    });
    auto release = [hold] {
        std::lock_guard lock(hold->mutex);
        hold->over = true;
        hold->released.notify_all();
    };
    play("broadcast-answered-after-leaving.steps", {"--remember-login", "lumora_demo:demo1234"});
    release(); // whatever the steps reached
    service.setRequestGate({});

    EXPECT_EQ(calls("MobileService.RoomService.addRoomBroadcast").size(), 1u) << "the broadcast reached the service once";
    EXPECT_EQ(service.wallets().balance("10001"), 780) << "paid once";
}

// As a gift paid for, a rose and then a lucky box from 仓库, which cost no coins: each is told sent once
// its line shows, 仓库 holds what the service holds, each reached the service once, and the box was
// opened once, its prize credited.
TEST_F(DroppedConnectionJourney, AGiftFromStorageWhoseAnswerIsLostIsToldAsSentAndItsBoxOpenedOnce)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    ::testkit::DroppingProxy network(
        service.port(),
        [](const std::string&, const std::string& body) {
            return body.find("RoomService.useItemFromStorage") != std::string::npos;
        },
        2);
    play("storage-gift-dropped.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network.root()});

    EXPECT_EQ(network.dropped(), 2);
    EXPECT_EQ(calls("MobileService.RoomService.useItemFromStorage").size(), 2u) << "each reached the service once";
    EXPECT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), 1u) << "the box opened once";
    EXPECT_EQ(service.wallets().balance("10001"), 1280 + GiftDesk::kLuckyBoxPrize) << "no coins spent, the prize credited";
}

namespace {

// A gateway that answers 500 at once to the first use of 仓库 and passes it on 10 s later, on the
// test's clock.
std::unique_ptr<::testkit::DroppingProxy> lateStorageGateway(int servicePort)
{
    return std::make_unique<::testkit::DroppingProxy>(
        servicePort,
        [](const std::string&, const std::string& body) {
            return body.find("RoomService.useItemFromStorage") != std::string::npos;
        },
        1,
        ::testkit::DroppingProxy::Fault{::testkit::DroppingProxy::Fault::AnswerThenPassLate,
                                        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                                        std::chrono::seconds(10)});
}

// A network that closes the connection of the first use of 仓库 before the service sees it.
std::unique_ptr<::testkit::DroppingProxy> unsentStorageNetwork(int servicePort)
{
    return std::make_unique<::testkit::DroppingProxy>(
        servicePort,
        [](const std::string&, const std::string& body) {
            return body.find("RoomService.useItemFromStorage") != std::string::npos;
        },
        1, ::testkit::DroppingProxy::Fault{::testkit::DroppingProxy::Fault::CloseUnsent, {}, std::chrono::nanoseconds(0)});
}

// Once the gateway has the use of 仓库 and the viewer's room connection is gone, the gateway passes
// the use on; false if that never came.
bool passedOnOnceTheRoomWasLeft(StandinService& service, const ::testkit::DroppingProxy& gateway,
                                std::chrono::seconds within)
{
    const bool left = testkit::waitUntil(
        [&] {
            const auto sessions = service.chat().sessions();
            return gateway.chosenReceived() == 1 &&
                   std::any_of(sessions.begin(), sessions.end(),
                               [](const ChatSessionRecord& s) { return s.userId == "10001" && (s.left || !s.open); });
        },
        within);
    RunLoop::main().advance(std::chrono::seconds(10));
    return left;
}

} // namespace

// A lucky box from 仓库 that a gateway answers 500 and passes on only once the viewer has left the
// room: no room shows its line, but 仓库, read by its watch, holds no box any more. He is told it
// was sent, and the box is opened once, its prize credited.
TEST_F(DroppedConnectionJourney, ABoxFromStorageTakenAfterTheRoomWasLeftIsOpenedOnce)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    const auto gateway = lateStorageGateway(service.port());
    const pid_t program = launch("storage-box-taken-after-leaving.steps",
                                 {"--remember-login", "lumora_demo:demo1234", "--web-root", gateway->root()});
    ASSERT_NE(program, 0);
    const bool left = passedOnOnceTheRoomWasLeft(service, *gateway, launchLimit);
    awaitEnd("storage-box-taken-after-leaving.steps", program, launchLimit);
    ASSERT_TRUE(left) << "the room was left while the box was out";

    EXPECT_EQ(calls("MobileService.RoomService.useItemFromStorage").size(), 1u) << "sent once";
    EXPECT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), 1u) << "the box opened once";
    EXPECT_EQ(service.wallets().balance("10001"), 1280 + GiftDesk::kLuckyBoxPrize) << "no coins spent, the prize credited";
}

// The same box while 仓库 answers garbled for the whole watch: it is told unknown. In the room again,
// 仓库 holds no box: he is told that it may have been sent late, in words of 仓库 and never of coins,
// and the box is opened once, its prize credited.
TEST_F(DroppedConnectionJourney, ABoxFromStorageWhoseLateTakeStorageShowsIsToldOfStorageAndOpenedOnce)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    const auto gateway = lateStorageGateway(service.port());
    // From the box's send until a gift panel opens again, 仓库 answers what is no list of it.
    auto garbled = std::make_shared<std::atomic<int>>(0);
    service.setRequestGate([this, &gateway = *gateway, garbled](const ReceivedRequest& request) {
        const std::string mtd = fieldValue(request.fields, "mtd");
        if (mtd == "MobileService.RoomService.getStorageByUserId" && gateway.chosenReceived() == 1 && *garbled == 0) {
            *garbled = 1;
            service.setReply(mtd, {{"status", 1}, {"data", "仓库"}});
        } else if (mtd == "MobileService.GiftService.getGiftList" && *garbled == 1) {
            *garbled = 2;
            service.clearOverrides();
        }
    });
    const pid_t program = launch("storage-box-late-take.steps",
                                 {"--remember-login", "lumora_demo:demo1234", "--web-root", gateway->root()});
    ASSERT_NE(program, 0);
    const bool left = passedOnOnceTheRoomWasLeft(service, *gateway, launchLimit);
    awaitEnd("storage-box-late-take.steps", program, launchLimit);
    service.setRequestGate({});
    ASSERT_TRUE(left) << "the room was left while the box was out";

    EXPECT_EQ(*garbled, 2) << "仓库 answered garbled until the panel opened again";
    EXPECT_EQ(calls("MobileService.RoomService.useItemFromStorage").size(), 1u) << "sent once";
    EXPECT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), 1u) << "the box opened once";
    EXPECT_EQ(service.wallets().balance("10001"), 1280 + GiftDesk::kLuckyBoxPrize) << "no coins spent, the prize credited";
}

// A rose from 仓库 whose connection closes before the service sees it, while another device of the
// account uses a rose after the panel showed five: the send leaves on 仓库 read for it, which holds
// four, so the watch never takes that use for the send's. Once the room was left he is told its
// outcome is unknown, never that it was sent.
TEST_F(DroppedConnectionJourney, AGiftFromStorageIsNotToldSentForAnotherDevicesUseBeforeIt)
{
    const auto network = unsentStorageNetwork(service.port());
    auto item = [](int id, const char* name, int price, int category, int count) {
        return nlohmann::json{{"itemId", id},
                              {"userId", "10001"},
                              {"num", count},
                              {"itemInfo",
                               {{"price", price},
                                {"category", category},
                                {"image", "gift/" + std::to_string(id) + ".png"},
                                {"name", name},
                                {"specialType", 0}}}};
    };
    const nlohmann::json usedOne = {
        {"status", 1}, {"data", {item(101, "玫瑰", 1, 1, 4), item(1201, "幸运宝箱", 100, 12, 1)}}};
    // Every read of 仓库 after the panel's holds one rose fewer.
    auto storageReads = std::make_shared<int>(0);
    service.setRequestGate([this, storageReads, usedOne](const ReceivedRequest& request) {
        if (fieldValue(request.fields, "mtd") == "MobileService.RoomService.getStorageByUserId" && ++*storageReads == 2)
            service.setReply("MobileService.RoomService.getStorageByUserId", usedOne);
    });
    play("storage-gift-used-elsewhere.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network->root()});
    service.setRequestGate({});

    EXPECT_EQ(network->chosenReceived(), 1);
    EXPECT_TRUE(calls("MobileService.RoomService.useItemFromStorage").empty()) << "no rose reached the service";
}

// A rose from 仓库 whose connection closes before the service sees it: told unknown once the watch
// is over, never "retry"; a second tap asks first, and 取消 sends nothing, so no rose is spent.
TEST_F(DroppedConnectionJourney, AGiftFromStorageOfUnknownOutcomeAsksBeforeTheNext)
{
    const auto network = unsentStorageNetwork(service.port());
    play("storage-gift-unsent.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network->root()});

    EXPECT_EQ(network->chosenReceived(), 1);
    EXPECT_TRUE(calls("MobileService.RoomService.useItemFromStorage").empty()) << "no rose reached the service";
}

// While 仓库 answers garbled, a rose from 仓库 is not sent: its own read of 仓库 fails and says so.
// The panel keeps the roses it showed, so that once 仓库 answers again (15 s after the send's read)
// the user's next tap sends the rose, and the service takes it once.
TEST_F(DroppedConnectionJourney, AGiftFromStorageUnsentForAGarbledReadIsSentByTheNextTap)
{
    // Every read of 仓库 after the panel's first is answered garbled, until 15 s after the second.
    struct Garbling {
        std::mutex mutex;
        int reads = 0;
        int garbled = 0;
        std::chrono::steady_clock::time_point until;
    };
    auto garbling = std::make_shared<Garbling>();
    const std::string body = "<html>\xe6\x9c\x8d oops";
    ::testkit::DroppingProxy network(
        service.port(),
        [garbling](const std::string&, const std::string& request) {
            if (request.find("RoomService.getStorageByUserId") == std::string::npos)
                return false;
            std::lock_guard lock(garbling->mutex);
            if (++garbling->reads == 2)
                garbling->until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            const bool garble = garbling->reads >= 2 && std::chrono::steady_clock::now() < garbling->until;
            garbling->garbled += garble;
            return garble;
        },
        1000,
        ::testkit::DroppingProxy::Fault{::testkit::DroppingProxy::Fault::Answer,
                                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body});
    play("storage-gift-unread.steps", {"--remember-login", "lumora_demo:demo1234", "--web-root", network.root()});

    EXPECT_GE(garbling->garbled, 2) << "the two sends' own reads at least";
    const auto sends = calls("MobileService.RoomService.useItemFromStorage");
    ASSERT_EQ(sends.size(), 1u) << "the rose was sent once";
    const auto args =
        nlohmann::json::parse(percentUnescape(fieldValue(sends[0].fields, "args")).value_or(""), nullptr, false);
    ASSERT_TRUE(args.is_object());
    const auto& item = args.value("itemId", nlohmann::json());
    EXPECT_EQ(item.is_string() ? item.get<std::string>() : item.dump(), "101") << "the rose";
}

} // namespace lumora
