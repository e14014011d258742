#pragma once
#include <string>

namespace lumora {

class UIApplication;

// The application's own object: hears the launch, the moves between foreground and background,
// and URLs handed to the application. Every method is optional.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching(UIApplication* application) { return true; }
    virtual void applicationWillResignActive(UIApplication* application) {}
    virtual void applicationDidEnterBackground(UIApplication* application) {}
    virtual void applicationWillEnterForeground(UIApplication* application) {}
    virtual void applicationDidBecomeActive(UIApplication* application) {}
    virtual void applicationWillTerminate(UIApplication* application) {}
    // Another application opened a URL of ours; answers whether it was taken.
    virtual bool applicationOpenURL(UIApplication* application, const std::string& url, const std::string& sourceApplication)
    {
        return false;
    }
};

} // namespace lumora
