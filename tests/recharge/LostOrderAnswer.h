#pragma once
// An order of the web root's payment script whose answer is lost after the service took it: the
// connection drops, or what comes is unreadable.
#include "tests/testkit/DroppingProxy.h"

#include "service/ClientConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct LostOrderAnswer {
    const char* what;
    testkit::DroppingProxy::Fault fault;

    static const std::vector<LostOrderAnswer>& all()
    {
        static const std::vector<LostOrderAnswer> ways = {
            {"the connection drops", {testkit::DroppingProxy::Fault::Close, {}}},
            {"an unreadable reply",
             {testkit::DroppingProxy::Fault::Answer, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n<htm"}},
        };
        return ways;
    }

    // A network in front of the stand-in on `servicePort` that loses the first order's answer so;
    // the web root points at it while it lives.
    std::unique_ptr<testkit::DroppingProxy> network(int servicePort) const
    {
        auto proxy = std::make_unique<testkit::DroppingProxy>(
            servicePort,
            [](const std::string& head, const std::string&) { return head.find("getMobilePayUrl") != std::string::npos; },
            1, fault);
        EXPECT_FALSE(ClientConfig::apply("webRoot = " + proxy->root()));
        return proxy;
    }
};
