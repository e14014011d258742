#pragma once
// The ways a network fails a paid send after the service took it, each brought about by a proxy
// in front of the stand-in service that the shared service client is pointed at.
#include "tests/testkit/DroppingProxy.h"

#include "platform/net/ErrorTexts.h"
#include "service/ClientConfig.h"
#include "service/LumoraAppHttpClient.h"
#include "tools/standin/StandinService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct PaidSendFault {
    const char* name;
    testkit::DroppingProxy::Fault fault;
    std::string description; // what the error describes itself as
    bool transport;          // the transport failed, rather than the answer being unreadable
};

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

// The service reached through a proxy that brings the fault upon the first call of the method
// (a part of its name, as "GiftService.sendGift"), for as long as this lives.
class FaultyNetwork {
public:
    FaultyNetwork(lumora::StandinService& service, const std::string& method, const PaidSendFault& fault)
        : m_proxy(
              service.port(),
              [method](const std::string&, const std::string& body) { return body.find(method) != std::string::npos; },
              1, fault.fault)
    {
        using namespace std::chrono_literals;
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + m_proxy.root()));
        LumoraAppHttpClient::sharedClient().setTimeout(fault.fault.kind == testkit::DroppingProxy::Fault::Silence ? 500ms
                                                                                                                  : 10s);
    }

private:
    testkit::DroppingProxy m_proxy;
};
