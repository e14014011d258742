#pragma once
// The ways a network fails a paid send, each brought about by a proxy in front of the stand-in
// service that the shared service client is pointed at.
#include "tests/testkit/DroppingProxy.h"
#include "tests/testkit/ExchangeWait.h"
#include "tests/testkit/RequestsStarted.h"

#include "platform/net/ErrorTexts.h"
#include "service/BalanceReadings.h"
#include "service/ClientConfig.h"
#include "service/LumoraAppHttpClient.h"
#include "service/PaidSend.h"
#include "service/UserInfoRefresh.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A way the network fails a paid send.
struct PaidSendFault {
    const char* name;
    testkit::DroppingProxy::Fault fault;
    std::string description; // what the error describes itself as
    bool transport;          // the transport failed, rather than the answer being unreadable
};

// The ways the answer fails after the service took the send.
inline std::vector<PaidSendFault> paidSendFaults()
{
    using Fault = testkit::DroppingProxy::Fault;
    const std::string garbled = "<html>\xe6\x9c\x8d oops";
    return {
        {"status 500",
         {Fault::Answer, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
         lumora::httpStatusText(500), true},
        {"a garbled body",
         {Fault::Answer, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             std::to_string(garbled.size()) + "\r\nConnection: close\r\n\r\n" + garbled},
         lumora::unreadableReplyText(), false},
        {"a time-out", {Fault::Silence, {}}, "网络连接超时！", true},
        {"a connection closed without the answer", {Fault::Close, {}},
         lumora::networkErrorText(lumora::kURLErrorDomain, lumora::URLErrorNetworkConnectionLost), true},
    };
}

// The two losses of a paid send's answer that look the same to the user: after the service
// took the send, and before the send reached it.
inline std::vector<PaidSendFault> lostAnswers()
{
    using Fault = testkit::DroppingProxy::Fault;
    const std::string lost = lumora::networkErrorText(lumora::kURLErrorDomain, lumora::URLErrorNetworkConnectionLost);
    return {
        {"taken, then the connection closed", {Fault::Close, {}}, lost, true},
        {"the connection closed before the service saw it", {Fault::CloseUnsent, {}}, lost, true},
    };
}

// The service takes the send late, where the balance read right after the failure is unchanged:
// a gateway answers 500 at once and passes it on 10 s later, or the service takes it 10 s after
// the client gave up waiting.
inline std::vector<PaidSendFault> lateTakes()
{
    using Fault = testkit::DroppingProxy::Fault;
    using namespace std::chrono_literals;
    return {
        {"500 at once, taken 10 s later",
         {Fault::AnswerThenPassLate, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
          10s},
         lumora::httpStatusText(500), true},
        {"taken 10 s after the client gave up", {Fault::SilenceThenPassLate, {}, 10s}, "网络连接超时！", true},
    };
}

// Reads the balance as a screen does when it opens, serving the main loop until it is in
// (bounded real time).
inline bool balanceRead()
{
    auto read = std::make_shared<bool>(false);
    refreshUserInfo(read.get(), [read] { *read = true; });
    return lumora::RunLoop::main().runUntil([read] { return *read; }, kExchangeWait);
}

// Does `act` once, as the next reading of the balance comes in: for a paid send's own read, just
// before the send leaves on it.
inline void asTheNextReadingComesIn(std::function<void()> act)
{
    static const char listener = 0;
    BalanceReadings::listen(&listener, [act = std::move(act)](double, lumora::Clock::TimePoint) {
        BalanceReadings::stopListening(&listener); // heard from a copy, which lives on until it returns
        act();
    });
}

// Moves the manual clock on to each read of the balance after a paid send's answer was lost at
// `failedAt`, each answered before the next is due, until the watch has ended; whether it has.
// The clock stops where the watch ended: the read due at once may be answered before the clock
// moves, and what the screen told then must still show when this returns.
inline bool watchToTheEnd(lumora::Clock::TimePoint failedAt)
{
    using lumora::Clock;
    std::vector<Clock::TimePoint> due;
    for (const Clock::Duration after : PaidSend::kReadTimes)
        due.push_back(failedAt + after);
    due.push_back(due.back() + PaidSend::kReadLimit);
    for (const Clock::TimePoint when : due) {
        if (!PaidSend::busy())
            break;
        if (when <= Clock::now())
            continue;
        RequestsStarted reads;
        lumora::RunLoop::main().advance(when - Clock::now(), [] { return !PaidSend::busy(); });
        reads.waitUntilHandled();
    }
    return !PaidSend::busy();
}

// The service reached through a proxy that brings the fault upon the first `calls` calls of the
// method (a part of its name, as "GiftService.sendGift"), for as long as this lives; then the
// shared service client is the service's own again.
class FaultyNetwork {
public:
    FaultyNetwork(lumora::StandinService& service, const std::string& method, const PaidSendFault& fault, int calls = 1)
        : m_service(service)
        , m_silent(fault.fault.kind == testkit::DroppingProxy::Fault::Silence ||
                   fault.fault.kind == testkit::DroppingProxy::Fault::SilenceThenPassLate)
        , m_proxy(
              service.port(),
              [method](const std::string&, const std::string& body) { return body.find(method) != std::string::npos; },
              calls, fault.fault)
    {
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + m_proxy.root()));
        // For the time-out the client gives up after a short while, on every request made
        // meanwhile: a paid send may leave only once the balance was read, and that read must
        // not time out on a loaded machine.
        if (m_silent)
            LumoraAppHttpClient::sharedClient().setTimeout(std::chrono::milliseconds(2000));
    }
    ~FaultyNetwork()
    {
        if (m_silent)
            LumoraAppHttpClient::sharedClient().setTimeout(m_usualTimeout);
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + m_service.webRoot()));
    }
    FaultyNetwork(const FaultyNetwork&) = delete;
    FaultyNetwork& operator=(const FaultyNetwork&) = delete;

    // Does what sends the paid request (a tap).
    template <class Send>
    void send(Send&& act)
    {
        act();
    }

private:
    lumora::StandinService& m_service;
    bool m_silent;
    testkit::DroppingProxy m_proxy;
    std::chrono::milliseconds m_usualTimeout = LumoraAppHttpClient::sharedClient().timeout();
};
