/*
 * Fills the three session fields of the one shared ServerInfo, clears it, and expects each to hold
 * no value, not an empty string.
 */
#include "service/ServerInfo.h"

#include <gtest/gtest.h>

TEST(ServerInfo, clearForgetsTheWholeSession)
{
    ServerInfo& session = ServerInfo::sharedInstance();
    session.sessionid = "sid";
    session.servertime = "1700000000";
    session.connectedUserId = "42";
    EXPECT_EQ(&session, &ServerInfo::sharedInstance());

    session.clear();
    EXPECT_EQ(session.sessionid, std::nullopt);
    EXPECT_EQ(session.servertime, std::nullopt);
    EXPECT_EQ(session.connectedUserId, std::nullopt);
}
