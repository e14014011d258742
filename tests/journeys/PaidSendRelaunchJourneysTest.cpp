// A paid send that was out when the program ended is settled by the next launch.
#include "tests/journeys/Journey.h"

#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/ProgramRun.h"
#include "tests/testkit/QuietProgram.h"
#include "tests/testkit/ScopedVariable.h"
#include "tests/testkit/WebProcesses.h"

#include "platform/foundation/RunLoop.h"
#include "tools/standin/GiftDesk.h"

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/resource.h>

namespace lumora {

class PaidSendRelaunchJourney : public Journey {
protected:
    enum class Ending {
        Killed,
        // A web process dies at its start: the engine, which cannot tell that from a fault of
        // its own, aborts the program.
        WebProcessDiedAtItsStart,
    };

    // Plays `steps`, which send one paid request of `method` and end while its balance is
    // watched, through a gateway that answers it 500 and passes it on 10 s later; the program
    // ends then, and the service takes the send meanwhile, leaving `balance`.
    void endedWhileOut(const std::string& method, const std::string& steps, long long balance,
                       Ending ending = Ending::Killed)
    {
        ASSERT_EQ(service.wallets().balance("10001"), 1280);
        const std::string refused = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::testkit::DroppingProxy gateway(
            service.port(), [method](const std::string&, const std::string& body) { return body.find(method) != std::string::npos; },
            1, {::testkit::DroppingProxy::Fault::AnswerThenPassLate, refused, std::chrono::seconds(10)});
        const std::filesystem::path first = home / std::filesystem::path(steps).stem(); // the ended launch's screens
        const std::filesystem::path armed = first.string() + ".kill-web-process";
        // Cases run in one process share the home: an earlier launch's log must not answer the waits.
        std::filesystem::remove_all(first);
        std::optional<ScopedVariable> fault, armedAt;
        if (ending == Ending::WebProcessDiedAtItsStart) {
            fault.emplace("LD_PRELOAD", LUMORA_WEB_PROCESS_START_FAULT);
            armedAt.emplace("LUMORA_KILL_WEB_PROCESS_AT_START", armed.string());
            // The trap leaves no core file behind (the program inherits the limit).
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = 0;
            ::setrlimit(RLIMIT_CORE, &core);
        }
        const pid_t program = program::start(
            LUMORA_PROGRAM,
            {"--headless", "--web-root", gateway.root(), "--home", home.string(), "--output", first.string(), "--steps",
             (std::filesystem::path(LUMORA_JOURNEYS) / steps).string(), "--seconds", "240", "--remember-login",
             "lumora_demo:demo1234"},
            "/dev/null", (first.string() + ".stderr"));
        ASSERT_NE(program, 0);
        auto logged = [&](const std::string& line) {
            return testkit::readWholeFile(first / "lumora.log").find(line) != std::string::npos;
        };
        // The steps end once the screen shows the watch; a step that falls short ends them too.
        testkit::waitUntil([&] { return logged("steps done") || logged("fell short"); }, std::chrono::seconds(180));
        if (ending == Ending::Killed)
            program::endProgram(program, SIGKILL);
        else
            ASSERT_NO_FATAL_FAILURE(webProcessDiesAtItsStart(program, first, armed));
        ASSERT_TRUE(logged("request failed: " + method))
            << "the send's answer was lost (the screens are in " << first << ")";
        ASSERT_TRUE(logged("steps done")) << "the watch was shown (the screens are in " << first << ")";
        EXPECT_EQ(service.wallets().balance("10001"), 1280) << "not taken before the end";

        // The gateway passes the send on; it lives until the service answered it.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        service.setRequestObserver([answered, method](const ReceivedRequest& request, int) {
            if (fieldValue(request.fields, "mtd") == method)
                *answered = true;
        });
        RunLoop::main().advance(std::chrono::seconds(10));
        const bool taken = testkit::waitUntil(
            [&] { return *answered && service.wallets().balance("10001") == balance; }, std::chrono::seconds(10));
        service.setRequestObserver({});
        ASSERT_TRUE(taken);
    }

    void broadcastToldAtTheNextLaunch(Ending ending)
    {
        ASSERT_NO_FATAL_FAILURE(endedWhileOut("MobileService.RoomService.addRoomBroadcast", "broadcast-out-at-kill.steps",
                                              1280 - 500, ending));
        play("broadcast-settled-at-launch.steps", {"--remember-login", "lumora_demo:demo1234"});
        EXPECT_EQ(calls("MobileService.RoomService.addRoomBroadcast").size(), 1u) << "sent once";
        EXPECT_EQ(service.wallets().balance("10001"), 780) << "paid once";
    }

    // Once the spare web process is up, the next one to start is armed to die at its start and
    // the spare is killed: the engine starts its replacement, which dies before it has told the
    // engine its pid. The engine then ends the program with a trap.
    static void webProcessDiesAtItsStart(pid_t program, const std::filesystem::path& launch,
                                         const std::filesystem::path& armed)
    {
        auto spareUp = [&] {
            const std::string log = testkit::readWholeFile(launch / "lumora.log");
            const size_t up = log.rfind("the spare web process is up");
            return up != std::string::npos && up > log.rfind("web process started");
        };
        ASSERT_TRUE(testkit::waitUntil(spareUp, std::chrono::seconds(60)));
        std::ofstream{armed};
        const auto processes = program::webProcessesOf(program);
        ASSERT_FALSE(processes.empty());
        ASSERT_EQ(::kill(processes.back(), SIGKILL), 0);
        const testkit::ProgramEnd end = testkit::waitForProgram(program, std::chrono::seconds(60));
        EXPECT_FALSE(std::filesystem::exists(armed)) << "the spare's replacement died at its start";
        EXPECT_FALSE(end.exited);
        EXPECT_EQ(end.signal, SIGTRAP);
        EXPECT_NE(testkit::readWholeFile(launch / "lumora.log").find("readPIDFromPeer: Unexpected short read"),
                  std::string::npos) << "the engine says why it ends the program";
    }
};

// A gateway answers the broadcast 500 and passes it on later; the program ends while the
// balance is watched, and the service takes the broadcast meanwhile. The next launch tells the
// viewer, naming the broadcast, that it went through: it is not sent again, and paid once.
TEST_F(PaidSendRelaunchJourney, ABroadcastOutWhenTheProgramIsKilledIsToldAtTheNextLaunch)
{
    ASSERT_NO_FATAL_FAILURE(broadcastToldAtTheNextLaunch(Ending::Killed));
}

// No web page's process may take the program down, but one that dies before the engine has its
// pid does: the engine aborts inside its launcher. The user keeps what he had all the same.
TEST_F(PaidSendRelaunchJourney, ABroadcastOutWhenAWebProcessDiesAtItsStartIsToldAtTheNextLaunch)
{
    ASSERT_NO_FATAL_FAILURE(broadcastToldAtTheNextLaunch(Ending::WebProcessDiedAtItsStart));
}

// The same for a lucky box: the launch that tells it went through opens the box, as the room
// opens one it saw taken, and its prize is credited once.
TEST_F(PaidSendRelaunchJourney, ALuckyBoxOutWhenTheProgramIsKilledIsOpenedAtTheNextLaunch)
{
    ASSERT_NO_FATAL_FAILURE(endedWhileOut("MobileService.GiftService.sendGift", "lucky-box-out-at-kill.steps", 1280 - 100));
    play("lucky-box-settled-at-launch.steps", {"--remember-login", "lumora_demo:demo1234"});
    EXPECT_EQ(calls("MobileService.GiftService.sendGift").size(), 1u) << "sent once";
    ASSERT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), 1u) << "opened once";
    EXPECT_EQ(service.wallets().balance("10001"), 1280 - 100 + GiftDesk::kLuckyBoxPrize) << "paid once, its prize credited";
}

// The same for a lucky box from 仓库, which the service takes after the kill: the next launch reads
// 仓库, which holds no box any more, tells the viewer it was sent, and opens the box once.
TEST_F(PaidSendRelaunchJourney, ALuckyBoxFromStorageOutWhenTheProgramIsKilledIsOpenedAtTheNextLaunch)
{
    ASSERT_NO_FATAL_FAILURE(
        endedWhileOut("MobileService.RoomService.useItemFromStorage", "storage-box-out-at-kill.steps", 1280));
    play("storage-box-settled-at-launch.steps", {"--remember-login", "lumora_demo:demo1234"});
    EXPECT_EQ(calls("MobileService.RoomService.useItemFromStorage").size(), 1u) << "sent once";
    ASSERT_EQ(calls("MobileService.GiftService.openLuckyBox").size(), 1u) << "opened once";
    EXPECT_EQ(service.wallets().balance("10001"), 1280 + GiftDesk::kLuckyBoxPrize) << "its prize credited";
}

} // namespace lumora
