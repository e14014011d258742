/*
 * Gives each test running hosts for statistics and update checks, and brings the state shared by
 * the whole process to a known start. SetUp starts the hosts, writes their addresses into the
 * configuration, then clears the keychain item, queues and flags before it resets the agent. It
 * does not start the agent: a test does that itself, with the channel it needs. TearDown resets
 * the agent while the hosts still run, stops them, and reloads the configuration so that their
 * addresses do not linger.
 */
#pragma once
// The statistics agent against its two hosts on loopback, with a fixed device identifier, an
// empty keychain and empty queues.
#include "platform/foundation/DeviceIdentifier.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "service/ClientConfig.h"
#include "stats/AppHelper.h"
#include "stats/CustomAlertView.h"
#include "stats/DeviceHelper.h"
#include "stats/InfoCacheHelper.h"
#include "stats/RADOzozu.h"
#include "stats/RecordArchive.h"
#include "tests/testkit/ExchangeWait.h"
#include "tools/standin/SharedConstants.h"
#include "tools/standin/StandinService.h"
#include "tools/standin/StatisticsHost.h"
#include "tools/standin/UpdateCheckHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

inline constexpr const char* kDeviceId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

class StatsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(statistics.start());
        ASSERT_TRUE(updates.start());
        ASSERT_FALSE(ClientConfig::apply("statisticsHost = " + statistics.root() +
                                         "\nupdateCheckHost = " + updates.root()));
        lumora::DeviceIdentifier::useFixed(kDeviceId);
        // A stored id wins over the device identifier, so one left behind would hide the fixed id
        // set above.
        lumora::Keychain::deletePassword(AppHelper::kKeychainService, appKey());
        auto& defaults = lumora::UserDefaults::standardUserDefaults();
        // These outlive a test: old records would upset the queue sizes, and a declined update
        // would keep later background checks from asking.
        for (const char* key : {InfoCacheHelper::kAppLauchInfo, InfoCacheHelper::kUserEventInfo,
                                InfoCacheHelper::kUserBrowserHistroyInfo, InfoCacheHelper::kAppExpectionErrorInfo,
                                RADOzozu::kUseridKey, RADOzozu::kShouldCheckVersionInBackgroudKey})
            defaults.removeObjectForKey(key);
        DeviceHelper::setCarrier(std::nullopt);
        RADOzozu::reset();
        window = std::make_shared<lumora::UIWindow>(lumora::UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        // A browser takes the update's address.
        lumora::UIApplication::sharedApplication().setURLOpener([](const std::string&) { return true; });
    }
    void TearDown() override
    {
        RADOzozu::reset();
        lumora::UIApplication::sharedApplication().reset();
        statistics.stop();
        updates.stop();
        ClientConfig::reload();
        lumora::DeviceIdentifier::usePersisted();
        DeviceHelper::setCarrier(std::nullopt);
    }

    static std::string appKey() { return ClientConfig::statisticsAppKey(); }
    static lumora::SharedConstants constants()
    {
        return lumora::SharedConstants::load(lumora::StandinService::defaultClientConfig());
    }
    // A key that was never written reads as an empty array, so callers can take its size or
    // restore from it without a check.
    static nlohmann::json queue(const char* key)
    {
        return lumora::UserDefaults::standardUserDefaults().objectForKey(key).value_or(nlohmann::json::array());
    }
    // Turns the main run loop while it waits, so callbacks delivered there can make the condition
    // true. Answers false once kExchangeWait has passed.
    static bool waitFor(const std::function<bool()>& done)
    {
        return lumora::RunLoop::main().runUntil(done, kExchangeWait);
    }
    bool waitForPosts(size_t count) { return statistics.waitForPosts(count, kExchangeWait); }

    // Loads the same constants the tests use when they compute a signature themselves.
    lumora::StatisticsHost statistics{constants()};
    lumora::UpdateCheckHost updates;
    std::shared_ptr<lumora::UIWindow> window;
};
