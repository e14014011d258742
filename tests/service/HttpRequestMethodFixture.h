/*
 * Fixes the process-wide state the builders read, so that tests can compare whole requests and
 * digests with literals. SetUp sets device, constants and session, and TearDown undoes all three.
 */
#pragma once
// Builders under a known device, session and set of constants; helpers to read what they built.
#include "platform/foundation/DeviceIdentifier.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "service/ServerInfo.h"

#include <gtest/gtest.h>

#include <string>

// The expected digests are made with this value; changing it means working them out again.
inline constexpr const char* kDevice = "5C0C8B1E-1D3A-4F0B-9E42-7A3C2B1D0E9F";

class HttpRequestMethodTest : public testing::Test {
protected:
    void SetUp() override
    {
        lumora::DeviceIdentifier::useFixed(kDevice);
        // The two constants must keep their lengths, 17 and 13 characters, or apply refuses the
        // text. A fatal failure here makes the framework skip the test body.
        ASSERT_EQ(ClientConfig::apply("webRoot = http://127.0.0.1:9/\n"
                                      "paymentHost = http://127.0.0.1:9/pay/\n"
                                      "platformLoginConstant = abcdefghijklmnopq\n"
                                      "orderConstant = ORDERCONSTANT\n"
                                      "orderTimeFactor = 0.5\n"),
                  std::nullopt);
        startSession();
    }
    void TearDown() override
    {
        ServerInfo::sharedInstance().clear();
        lumora::DeviceIdentifier::usePersisted();
        ASSERT_EQ(ClientConfig::reload(), std::nullopt);
    }

    // Separate from SetUp so that a test can restore a session that a builder has cleared.
    static void startSession()
    {
        ServerInfo& session = ServerInfo::sharedInstance();
        session.sessionid = "SESSION";
        session.connectedUserId = "10001";
        session.servertime = "1700000000";
    }

    // The value of a field; "<absent>" when there is none.
    static std::string field(const lumora::Parameters& fields, std::string_view name)
    {
        for (const auto& [key, value] : fields)
            if (key == name)
                return value;
        return "<absent>";
    }
};
