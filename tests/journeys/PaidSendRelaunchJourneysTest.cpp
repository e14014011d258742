// A paid send that was out when the program ended is settled by the next launch.
#include "tests/journeys/Journey.h"

#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/QuietProgram.h"

#include "platform/foundation/RunLoop.h"

namespace lumora {

using PaidSendRelaunchJourney = Journey;

// A gateway answers the broadcast 500 and passes it on later; the program is killed while the
// balance is watched, and the service takes the broadcast meanwhile. The next launch tells the
// viewer, naming the broadcast, that it went through: it is not sent again, and paid once.
TEST_F(PaidSendRelaunchJourney, ABroadcastOutWhenTheProgramIsKilledIsToldAtTheNextLaunch)
{
    ASSERT_EQ(service.wallets().balance("10001"), 1280);
    const std::string refused = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ::testkit::DroppingProxy gateway(
        service.port(),
        [](const std::string&, const std::string& body) { return body.find("RoomService.addRoomBroadcast") != std::string::npos; },
        1, {::testkit::DroppingProxy::Fault::AnswerThenPassLate, refused, std::chrono::seconds(10)});
    const std::filesystem::path first = home / "killed-launch";
    const pid_t program = program::start(
        LUMORA_PROGRAM,
        {"--headless", "--web-root", gateway.root(), "--home", home.string(), "--output", first.string(), "--steps",
         (std::filesystem::path(LUMORA_JOURNEYS) / "broadcast-out-at-kill.steps").string(), "--seconds", "240",
         "--remember-login", "lumora_demo:demo1234"},
        "/dev/null", (first.string() + ".stderr"));
    ASSERT_NE(program, 0);
    auto logged = [&](const std::string& line) {
        return testkit::readWholeFile(first / "lumora.log").find(line) != std::string::npos;
    };
    // The steps end once the page shows the watch; a step that falls short ends them too.
    testkit::waitUntil([&] { return logged("steps done") || logged("fell short"); }, std::chrono::seconds(180));
    program::endProgram(program, SIGKILL);
    ASSERT_TRUE(logged("request failed: MobileService.RoomService.addRoomBroadcast"))
        << "the broadcast's answer was lost (the screens are in " << first << ")";
    ASSERT_TRUE(logged("steps done")) << "the watch was shown (the screens are in " << first << ")";
    EXPECT_EQ(service.wallets().balance("10001"), 1280) << "not taken before the end";

    RunLoop::main().advance(std::chrono::seconds(10)); // the gateway passes the broadcast on
    ASSERT_TRUE(testkit::waitUntil([&] { return service.wallets().balance("10001") == 780; }, std::chrono::seconds(10)));

    play("broadcast-settled-at-launch.steps", {"--remember-login", "lumora_demo:demo1234"});
    EXPECT_EQ(calls("MobileService.RoomService.addRoomBroadcast").size(), 1u) << "sent once";
    EXPECT_EQ(service.wallets().balance("10001"), 780) << "paid once";
}

} // namespace lumora
