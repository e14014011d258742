/*
 * Runs the endpoint-moving functions against ClientConfig, the static configuration they change,
 * and reads the result back through its getters. One case applies a known configuration and moves
 * the root; the other moves two hosts separately. The calls return something that tests false on
 * success, hence ASSERT_FALSE around each.
 */
#include "app/ServiceEndpoints.h"

#include "service/ClientConfig.h"

#include <gtest/gtest.h>

class ServiceEndpointsTest : public testing::Test {
protected:
    // Runs even when an ASSERT ends a case early, so changed addresses are not left for the next
    // test.
    void TearDown() override { ClientConfig::reload(); }
};

TEST_F(ServiceEndpointsTest, EndpointsBelowTheWebRootMoveWithIt)
{
    ASSERT_FALSE(ClientConfig::apply("webRoot = http://127.0.0.1:18080/\n"
                                     "imageHost = http://127.0.0.1:18080/img/\n"
                                     "surveyWebRoot = http://127.0.0.1:18080/survey/\n"
                                     "songSearchHost = http://127.0.0.1:18080\n"
                                     "paymentHost = http://pay.example/\n"
                                     "statisticsHost = http://127.0.0.1:180801/stats/\n"));
    ASSERT_FALSE(lumora::moveServiceEndpoints("http://127.0.0.1:4321/"));
    EXPECT_EQ(ClientConfig::webRoot(), "http://127.0.0.1:4321/");
    EXPECT_EQ(ClientConfig::imageHost(), "http://127.0.0.1:4321/img/");
    EXPECT_EQ(ClientConfig::surveyWebRoot(), "http://127.0.0.1:4321/survey/");
    // Given without a final slash, it keeps that form although the new root has one.
    EXPECT_EQ(ClientConfig::songSearchHost(), "http://127.0.0.1:4321");
    EXPECT_EQ(ClientConfig::paymentHost(), "http://pay.example/") << "a host elsewhere stays";
    // The old root without its slash is a textual prefix of this address: 18080 begins 180801.
    // Matching must therefore end at a port or path boundary.
    EXPECT_EQ(ClientConfig::statisticsHost(), "http://127.0.0.1:180801/stats/") << "another port is elsewhere";
}

TEST_F(ServiceEndpointsTest, TheStatisticsHostsAreSetApartAndAnEmptyOneStays)
{
    const std::string updates = ClientConfig::updateCheckHost();
    // An empty argument means leave that host alone, checked once for each position.
    ASSERT_FALSE(lumora::moveStatisticsEndpoints("http://127.0.0.1:4001/", ""));
    EXPECT_EQ(ClientConfig::statisticsHost(), "http://127.0.0.1:4001/");
    EXPECT_EQ(ClientConfig::updateCheckHost(), updates);
    ASSERT_FALSE(lumora::moveStatisticsEndpoints("", "http://127.0.0.1:4002/"));
    EXPECT_EQ(ClientConfig::statisticsHost(), "http://127.0.0.1:4001/");
    EXPECT_EQ(ClientConfig::updateCheckHost(), "http://127.0.0.1:4002/");
}
