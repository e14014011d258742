/*
 * Holds the application's reminder in memory, with every add clearing the list first so that it
 * never has more than one entry.
 */
#include "shell/ui/LocalNotificationManage.h"

#include <algorithm>

LocalNotificationManage& LocalNotificationManage::sharedInstance()
{
    static LocalNotificationManage shared;
    return shared;
}

bool LocalNotificationManage::addOneLocalNotification(const std::string& body, const std::string& identifier,
                                                      std::chrono::system_clock::time_point remindtime)
{
    // Clearing before the push keeps the limit of one, so a repeated identifier needs no check.
    cancelAllNotification();
    m_scheduled.push_back({remindtime, body, identifier});
    return true;
}

void LocalNotificationManage::cancelAllNotification()
{
    m_scheduled.clear();
}

void LocalNotificationManage::cancelLocalNotification(const std::string& identifier)
{
    const auto found = std::find_if(m_scheduled.begin(), m_scheduled.end(),
                                    [&](const UILocalNotification& n) { return n.identifier == identifier; });
    // An unknown identifier leaves the list as it is; erasing end() would be undefined.
    if (found != m_scheduled.end())
        m_scheduled.erase(found);
}
