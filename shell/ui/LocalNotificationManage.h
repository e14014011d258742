#pragma once
#include <chrono>
#include <string>
#include <vector>

// A notification that the application asked to be shown at a time.
struct UILocalNotification {
    std::chrono::system_clock::time_point fireDate;
    std::string alertBody;
    std::string identifier; // the "identifier" of its user information
};

// Keeps at most one reminder scheduled. This system has no notification service that shows
// them while the client is closed: the list is the application's own record of what it asked.
class LocalNotificationManage {
public:
    static LocalNotificationManage& sharedInstance();

    // Replaces whatever was scheduled with this one notification.
    bool addOneLocalNotification(const std::string& body, const std::string& identifier,
                                 std::chrono::system_clock::time_point remindtime);
    void cancelAllNotification();
    // Cancels the first one with the identifier.
    void cancelLocalNotification(const std::string& identifier);

    const std::vector<UILocalNotification>& scheduledLocalNotifications() const { return m_scheduled; }

private:
    std::vector<UILocalNotification> m_scheduled;
};
