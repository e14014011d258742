/*
 * Forces a network status, checks what the queries then answer, and clears the override to get the
 * machine's own status back. The override outlives each call, so the test must not end with one
 * set.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(Reachability, OverrideDecidesUntilReset)
{
    Reachability::setOverride(NetworkStatus::NotReachable);
    EXPECT_EQ(Reachability::currentReachabilityStatus(), NetworkStatus::NotReachable);
    EXPECT_FALSE(Reachability::isReachable());

    Reachability::setOverride(NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(Reachability::isReachable());

    Reachability::setOverride(std::nullopt);
    NetworkStatus real = Reachability::currentReachabilityStatus(); // whatever this machine has
    EXPECT_TRUE(real == NetworkStatus::NotReachable || real == NetworkStatus::ReachableViaWiFi);
}
