#pragma once
// A stand-in service on loopback that the shared service client points at, for one test.
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/Reachability.h"
#include "service/ClientConfig.h"
#include "service/PaidSend.h"
#include "service/ServerInfo.h"
#include "tests/testkit/ExchangeWait.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class ServiceLoopbackTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        ASSERT_FALSE(ClientConfig::apply("webRoot = " + service.webRoot() + "\npaymentHost = " + service.paymentHost()));
        lumora::Reachability::setOverride(lumora::NetworkStatus::ReachableViaWiFi);
        ServerInfo::sharedInstance().clear();
    }
    void TearDown() override
    {
        PaidSend::reset(); // a test that ends while a paid send is out holds no later one back
        service.stop();
        ClientConfig::reload();
        lumora::Reachability::setOverride(std::nullopt);
        ServerInfo::sharedInstance().clear();
    }

    // Serves the main loop until `done` holds (bounded real time).
    static bool waitFor(const std::function<bool()>& done)
    {
        return lumora::RunLoop::main().runUntil(done, kExchangeWait);
    }
    // Serves the main loop for a short real time, for what must not happen.
    static void settle() { lumora::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(300)); }

    // The decoded arguments of the service calls of `mtd` received so far.
    std::vector<nlohmann::json> calls(const std::string& mtd) const
    {
        std::vector<nlohmann::json> found;
        for (const auto& request : service.requests()) {
            auto m = request.fields.find("mtd");
            auto a = request.fields.find("args");
            if (m != request.fields.end() && m->second == mtd && a != request.fields.end())
                found.push_back(nlohmann::json::parse(lumora::percentUnescape(a->second).value_or("{}"), nullptr, false));
        }
        return found;
    }

    lumora::StandinService service;
};
