/*
 * One session record for the whole process, built on first use; clearing empties its three fields
 * together.
 */
#include "service/ServerInfo.h"

ServerInfo& ServerInfo::sharedInstance()
{
    static ServerInfo instance;
    return instance;
}

void ServerInfo::clear()
{
    servertime.reset();
    sessionid.reset();
    connectedUserId.reset();
}
