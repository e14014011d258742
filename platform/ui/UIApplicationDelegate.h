#pragma once
#include "platform/foundation/Error.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

class UIApplication;

// The application's own object: hears the launch, the moves between foreground and background,
// and URLs handed to the application. Every method is optional.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching(UIApplication* application) { return true; }
    // The same with the launch options (a push payload under "UIApplicationLaunchOptionsRemoteNotificationKey").
    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication* application, const nlohmann::json& launchOptions)
    {
        return applicationDidFinishLaunching(application);
    }
    virtual void applicationWillResignActive(UIApplication* application) {}
    virtual void applicationDidEnterBackground(UIApplication* application) {}
    virtual void applicationWillEnterForeground(UIApplication* application) {}
    virtual void applicationDidBecomeActive(UIApplication* application) {}
    virtual void applicationWillTerminate(UIApplication* application) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication* application) {}
    // The push service's answers to a registration, and a push payload received while running.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication* application,
                                                                            const std::vector<uint8_t>& deviceToken)
    {
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication* application,
                                                                            const Error& error)
    {
    }
    virtual void applicationDidReceiveRemoteNotification(UIApplication* application, const nlohmann::json& userInfo) {}
    // A URL of ours handed over without a source application; answers whether it was taken.
    virtual bool applicationHandleOpenURL(UIApplication* application, const std::string& url) { return false; }
    // Another application opened a URL of ours; answers whether it was taken.
    virtual bool applicationOpenURL(UIApplication* application, const std::string& url, const std::string& sourceApplication)
    {
        return false;
    }
};

} // namespace lumora
