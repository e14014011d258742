// The lumora program killed (SIGKILL) at each step of an App Store purchase and started again,
// as the payer and as another user, against a stand-in service in this process. Each step is
// reached by waiting on what the service receives or on the files the program writes.
#include "platform/foundation/PropertyList.h"
#include "platform/sdk/SKPaymentQueue.h"
#include "tests/testkit/QuietProgram.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <unistd.h>

using namespace lumora;

namespace {

constexpr const char* kPayer = "10001";      // lumora_demo
constexpr const char* kOtherUser = "10003";  // viewer_10003
constexpr long long kTappedCoins = 2000;     // "￥30.00"
constexpr std::chrono::seconds kStepLimit{120};

enum class KillPoint { AfterTheOrder, AfterThePaymentIsAdded, AfterTheStoresAnswer, WhileConfirming, AfterTheReply };

const char* nameOf(KillPoint point)
{
    switch (point) {
    case KillPoint::AfterTheOrder: return "after the order";
    case KillPoint::AfterThePaymentIsAdded: return "after the payment is added";
    case KillPoint::AfterTheStoresAnswer: return "after the store's answer";
    case KillPoint::WhileConfirming: return "while the confirmation is in flight";
    case KillPoint::AfterTheReply: return "after the reply";
    }
    return "";
}

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's steps: once the home screen is up, its button opens the drawer's menu, and once
// the menu shows the user logged in, it opens the recharge hub, whose App Store panel lists the
// prices; `buy` taps the third.
std::string stepsText(bool buy)
{
    std::string steps = "0 wait-reach 120 首页\n"
                        "+0 tap 27 22\n"
                        "+0 wait 60 星币：\n"
                        "+0 wait-reach 60 充值\n"
                        "+1 tap-text 充值\n"; // once the menu's opening slide has ended
    if (buy)
        steps += "+0 wait-reach 60 ￥30.00\n+0 tap-text ￥30.00\n";
    return steps + "+0 wait 60 请选择充值的金额\n";
}

class PurchaseKillTest : public testing::TestWithParam<std::tuple<KillPoint, bool>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        service.setRequestObserver([this](const ReceivedRequest& request, int status) { heard(request, status); });
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        home = std::filesystem::temp_directory_path() / ("kill-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home / "Library/Preferences");
        std::filesystem::create_directories(home / "Library/StoreKit");
        // A later launch: the guide was seen before.
        ASSERT_TRUE(PropertyList::write(preferences(), nlohmann::json{{"everLaunched", true}}));
        payerBefore = service.wallets().balance(kPayer);
        otherBefore = service.wallets().balance(kOtherUser);
    }
    void TearDown() override
    {
        release();
        service.stop();
        if (!HasFailure()) // a failed case's files are kept to look at
            std::filesystem::remove_all(home);
    }

    std::filesystem::path preferences() const { return home / "Library/Preferences/lumora.plist"; }
    std::filesystem::path queueFile() const { return home / "Library/StoreKit/queue.json"; }
    void storeAnswers(const char* outcome) const { std::ofstream(home / "Library/StoreKit/outcome") << outcome; }

    // The store's kept transactions, as the program last wrote them.
    nlohmann::json keptTransactions() const
    {
        auto kept = nlohmann::json::parse(readText(queueFile()), nullptr, false);
        return kept.is_object() ? kept.value("transactions", nlohmann::json::array()) : nlohmann::json::array();
    }
    nlohmann::json pendingPurchases() const
    {
        auto values = PropertyList::read(preferences()).value_or(nlohmann::json::object());
        return values.value("udTransactionShouldUpdatefromSeverList", nlohmann::json::object());
    }

    pid_t launch(const std::string& login, bool buy, int run)
    {
        const auto steps = home / ("steps-" + std::to_string(run));
        std::ofstream(steps) << stepsText(buy);
        output = home / ("out-" + std::to_string(run));
        const std::vector<std::string> args = {"--headless", "--web-root", service.webRoot(), "--home",
                                         home.string(), "--remember-login", login, "--steps", steps.string(),
                                         "--seconds", "300", "--output", output.string()};
        return program::startQuietly(args);
    }
    // What the service heard: the requests answered, and a hold on the reply of one path (its
    // work done, its answer not yet sent) until release().
    void heard(const ReceivedRequest& request, int)
    {
        std::unique_lock lock(mutex);
        answered.push_back(request.path);
        changed.notify_all();
        if (request.path == holdPath)
            changed.wait(lock, [&] { return released; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    size_t answeredCount(const std::string& path)
    {
        std::lock_guard lock(mutex);
        return std::count(answered.begin(), answered.end(), path);
    }
    // Waits on the service's news, or on the program's files (looked at whenever the service
    // hears a request, and every tenth of a second).
    bool waitUntil(const std::function<bool()>& done)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kStepLimit, [&] {
            lock.unlock();
            const bool now = done();
            lock.lock();
            return now;
        }) || done();
    }
    bool waitForFiles(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + kStepLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(100));
        }
        return true;
    }
    bool stepsEnded() const { return readText(output / "lumora.log").find("steps done") != std::string::npos; }

    StandinService service;
    std::filesystem::path home;
    std::filesystem::path output;
    long long payerBefore = 0;
    long long otherBefore = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> answered;
    std::string holdPath;
    bool released = false;
};

TEST_P(PurchaseKillTest, TheCoinsGoOnceToThePayerOrThePurchaseStaysKept)
{
    const auto [point, againAsPayer] = GetParam();
    SCOPED_TRACE(nameOf(point));
    storeAnswers(point == KillPoint::AfterThePaymentIsAdded ? "hold" : "purchased");
    if (point == KillPoint::AfterTheOrder)
        holdPath = "/pay/order.php";
    if (point == KillPoint::WhileConfirming)
        holdPath = "/pay/confirm.php";
    if (point == KillPoint::AfterTheStoresAnswer)
        service.setRawReply("/pay/confirm.php", {503, "busy", "text/plain", std::chrono::seconds(300)});

    const pid_t buyer = launch("lumora_demo:demo1234", true, 1);
    ASSERT_GT(buyer, 0);
    bool reached = false;
    switch (point) {
    case KillPoint::AfterTheOrder:
        reached = waitUntil([&] { return answeredCount("/pay/order.php") == 1; });
        break;
    case KillPoint::AfterThePaymentIsAdded:
        reached = waitForFiles([&] { return keptTransactions().size() == 1; });
        break;
    case KillPoint::AfterTheStoresAnswer:
        reached = waitForFiles([&] {
            const auto received = service.requests();
            return std::any_of(received.begin(), received.end(),
                               [](const ReceivedRequest& r) { return r.path == "/pay/confirm.php"; });
        });
        break;
    case KillPoint::WhileConfirming:
        reached = waitUntil([&] { return answeredCount("/pay/confirm.php") == 1; });
        break;
    case KillPoint::AfterTheReply:
        // The reply is handled in two writes: the store's queue, then the pending purchases. Both
        // are waited for, so that a busy machine never lands the kill between them, where the
        // purchase, finished in the store, stays pending until the user restores it.
        reached = waitForFiles([&] {
            return answeredCount("/pay/confirm.php") == 1 && keptTransactions().empty() && pendingPurchases().empty();
        });
        break;
    }
    program::endProgram(buyer, SIGKILL);
    release();
    service.clearOverrides();
    ASSERT_TRUE(reached) << readText(output / "lumora.log");
    const long long creditedBeforeRestart = service.wallets().balance(kPayer) - payerBefore;
    EXPECT_TRUE(creditedBeforeRestart == 0 || creditedBeforeRestart == kTappedCoins);

    // Started again: the hub's panel hears of whatever the store kept.
    storeAnswers("purchased");
    const pid_t again = launch(againAsPayer ? "lumora_demo:demo1234" : "viewer_10003:qingning3", false, 2);
    ASSERT_GT(again, 0);
    const bool settled = waitForFiles([&] { return stepsEnded() && keptTransactions().empty() && pendingPurchases().empty(); });
    program::endProgram(again);
    const std::string log = readText(output / "lumora.log");
    ASSERT_TRUE(settled) << log << pendingPurchases().dump() << keptTransactions().dump();

    const long long credited = service.wallets().balance(kPayer) - payerBefore;
    EXPECT_EQ(credited, point == KillPoint::AfterTheOrder ? 0 : kTappedCoins) << "exactly once, to the payer";
    EXPECT_EQ(service.wallets().balance(kOtherUser), otherBefore) << "never to someone else";
    if (!againAsPayer)
        EXPECT_EQ(log.find("App Store result shown:"), std::string::npos) << "the other user is told nothing";
    if (credited == creditedBeforeRestart)
        EXPECT_EQ(log.find("App Store result shown: 购买星币成功!"), std::string::npos) << "no success without a credit";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, PurchaseKillTest,
                         testing::Combine(testing::Values(KillPoint::AfterTheOrder, KillPoint::AfterThePaymentIsAdded,
                                                          KillPoint::AfterTheStoresAnswer, KillPoint::WhileConfirming,
                                                          KillPoint::AfterTheReply),
                                          testing::Bool()),
                         [](const auto& info) {
                             std::string name = nameOf(std::get<0>(info.param));
                             std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return name + (std::get<1>(info.param) ? "_AgainAsThePayer" : "_AgainAsAnotherUser");
                         });

} // namespace
