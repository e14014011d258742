// The launch: push payload, launch counter, push service, left menu, window, the guide or the
// splash with its opening image, analytics, WeChat and the shared URL cache.
#include "shell/app/LumoraAppDelegate.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLCache.h"
#include "platform/sdk/PushService.h"
#include "platform/sdk/UsageAnalytics.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "home/WeekRankViewController.h"
#include "room/OptionVCFactory.h"
#include "service/AppHttpRequest.h"
#include "service/ClientConfig.h"
#include "service/HttpRequestMethod.h"
#include "shell/app/AccountScreensInstall.h"
#include "shell/app/BrowserInstall.h"
#include "shell/app/RechargeScreensInstall.h"
#include "shell/app/RoomPagesInstall.h"
#include "shell/app/RoomScreensInstall.h"
#include "shell/app/ShowRoomScreensInstall.h"
#include "shell/app/SocialScreensInstall.h"
#include "shell/app/GuideViewController.h"
#include "shell/app/LMDrawerController.h"
#include "shell/app/LaunchKeys.h"
#include "shell/app/LeftMenuViewController.h"
#include "shell/ui/ChannelIdManager.h"
#include "shell/ui/JavaScriptAlert.h"
#include "shell/ui/LaunchCount.h"
#include "stats/RADOzozu.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <utility>

using namespace lumora;

namespace {

constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

std::string channel()
{
    return ChannelIdManager::shareChannelIdManager().channelString().value_or("");
}

// Who continued the launch after the splash: nobody yet, the failed request or the timer.
enum SplashState : int { SplashWaiting = 1, SplashRequestFailed = 2, SplashTimerFired = 3 };

// The opening image's address, when the reply names one.
std::optional<std::string> openingImagePath(const std::optional<std::string>& text)
{
    // A missing text or one that can't be parsed becomes a JSON null, so both end in the same log
    // line as a reply that isn't an object.
    const auto reply = jsonParse(text.value_or("")).value_or(nullptr);
    if (!reply.is_object()) {
        Log::write("openImage-数据异常");
        return std::nullopt;
    }
    const auto status = reply.find("status");
    const auto data = reply.find("data");
    // The status must be the number 1: {"status":1,"data":"/a.png"} gives "/a.png", while a status
    // of "1" as a string gives nothing. The checks for end() come first because the iterators are
    // read right after them.
    if (status == reply.end() || *status != 1 || data == reply.end() || !data->is_string() || data->empty())
        return std::nullopt;
    return data->get<std::string>();
}

} // namespace

bool LumoraAppDelegate::applicationDidFinishLaunchingWithOptions(UIApplication* application,
                                                                 const nlohmann::json& launchOptions)
{
    // Every web view of the client, the rooms' chat pages included, talks through these dialogs.
    JavaScriptAlert::install();
    auto& defaults = UserDefaults::standardUserDefaults();
    // The options may be JSON null on a plain start. The key is checked before it is read because
    // operator[] on a const object must not be given a missing key.
    if (launchOptions.is_object() && launchOptions.contains(kLaunchOptionsRemoteNotificationKey)) {
        defaults.setObject(launchOptions[kLaunchOptionsRemoteNotificationKey], LaunchKeys::IOSLatestMessage);
        defaults.synchronize();
    }
    satisfactionStore();
    initJpush(launchOptions);
    // The subsystems' screens reach the registry and the drawer through the shell interface.
    AppShell::install(weak_from_this());
    OptionVCFactory::installWeekRankMaker(
        [](const std::string& starId) { return std::make_shared<WeekRankViewController>(starId); });
    installInAppBrowser();
    installRoomTabPages();
    installShowRoomScreens();
    installRechargeScreens();
    installRoomScreens();
    installSocialScreens();
    installAccountScreens();
    // This is the first screen asked for, so it has to stay below the installs above. The refresh
    // starts before the window exists; its answers come through callbacks, and a refused login
    // waits for the splash through afterSplash.
    if (auto menu = showViewController<LeftMenuViewController>("leftMenuViewController"))
        menu->updateUserInfo();

    window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    // The guide path shows no splash, so m_splashShowing stays false and afterSplash runs its
    // calls at once. Statistics start here because continueLaunchAfterSplash, which starts them on
    // the other path, is not reached.
    if (!defaults.boolForKey(LaunchKeys::everLaunched)) {
        auto guide = std::make_shared<GuideViewController>();
        application->setStatusBarHidden(true);
        window->setRootViewController(guide);
        startLMAgent();
    } else {
        launchScreenImageView();
    }
    window->setBackgroundColor(UIColor::whiteColor());
    window->makeKeyAndVisible();

    UsageAnalytics::startWithAppkey(ClientConfig::analyticsAppKey(), 0, channel());
    WeChatApi::registerApp(ClientConfig::weChatAppId());
    URLCache::setShared(std::make_shared<URLCache>(kURLCacheMemoryCapacity, kURLCacheDiskCapacity, kURLCacheDiskPath));
    return true;
}

void LumoraAppDelegate::satisfactionStore()
{
    auto& defaults = UserDefaults::standardUserDefaults();
    const std::string version = Bundle::shortVersionString();
    if (defaults.stringForKey(LaunchKeys::currentVersion) == version) {
        LaunchCount::increase(defaults);
    } else {
        defaults.setObject(version, LaunchKeys::currentVersion);
        defaults.setInteger(1, LaunchKeys::launchCount);
    }
}

void LumoraAppDelegate::initJpush(const nlohmann::json& launchOptions)
{
    PushService::registerForRemoteNotificationTypes(PushNotificationTypeBadge | PushNotificationTypeSound
                                                    | PushNotificationTypeAlert);
    PushService::setupWithOption(launchOptions);
    PushService::setTags(PushService::filterValidTags({"pf_all", "pf_iphone"}));
}

// Each launch path calls this once, either beside the guide or when the drawer replaces the
// splash.
void LumoraAppDelegate::startLMAgent()
{
    RADOzozu::startWithAppKey(ClientConfig::statisticsAppKey(), 0, channel());
    RADOzozu::checkUpdate(true);
}

void LumoraAppDelegate::launchScreenImageView()
{
    const UIScreen& screen = UIScreen::mainScreen();
    // Bounds are in points, so the scale turns them into pixels: 320 x 568 at scale 2 is 640 x
    // 1136 and takes the tall image. 320 x 480 at scale 2 is 640 x 960 and takes Default.png, as
    // does every other size.
    const CGSize pixels = {screen.bounds().size.width * screen.scale(), screen.bounds().size.height * screen.scale()};
    const bool tall = pixels.width == 640 && pixels.height == 1136;
    auto launchImage = UIImage::imageNamed(tall ? "Default-568h.png" : "Default.png");
    auto splash = std::make_shared<UIImageView>(launchImage);
    splash->setFrame(screen.bounds());
    // The window has no root controller yet; the splash lies in it directly until
    // continueLaunchAfterSplash puts the drawer behind it.
    window->addSubview(splash);
    // From here until the fade has ended, afterSplash queues its calls instead of running them.
    m_splashShowing = true;
    UIApplication::sharedApplication().setStatusBarHidden(true);

    // The failed request and the timer each try to claim the launch; only the first goes on.
    auto state = std::make_shared<std::atomic<int>>(SplashWaiting);
    // The state is atomic because the timer claims from a global queue. If the request fails after
    // 1 second, the state goes from 1 to 2; at 3 seconds the timer finds 2 and does nothing. The
    // winner moves to the main queue, where the views may be changed, and the captured self keeps
    // the delegate alive until then.
    auto claim = [state, splash, self = shared_from_this()](int claimant) {
        // A fresh local for each claim, since a failed exchange writes the value it found into it.
        int waiting = SplashWaiting;
        if (state->compare_exchange_strong(waiting, claimant))
            DispatchQueue::main()->async([self, splash] { self->continueLaunchAfterSplash(splash); });
    };
    AppHttpRequest::httpPostRequestWithBlock(
        this, "", HttpRequestMethod::packageOpenImage(),
        [claim, splash, launchImage](const std::optional<std::string>& text, const std::optional<Error>& error) {
            const auto path = error ? std::nullopt : openingImagePath(text);
            // A good answer doesn't claim the launch: the picture loads into the splash, with the
            // launch image as placeholder, and stays until the timer ends the wait. Only an error
            // or a reply without a path goes on early.
            if (path)
                UIImageViewWebCache::setImageWithURL(*splash, ClientConfig::imageHost() + *path, launchImage);
            else
                claim(SplashRequestFailed);
        });
    // The wait counts from the splash's showing: the launch draws its first picture before the
    // main queue's next turn.
    DispatchQueue::main()->async(
        [claim] { DispatchQueue::global()->after(seconds(kSplashSeconds), [claim] { claim(SplashTimerFired); }); });
    warmUpFirstRoom();
}

void LumoraAppDelegate::continueLaunchAfterSplash(const std::shared_ptr<UIView>& splash)
{
    // Reached only by the winning claim, so the drawer is built once per launch.
    window->setRootViewController(createMMDrawerController());
    // The home goes in behind the splash; an alert shown over the splash stays above both.
    window->sendSubviewToBack(window->rootViewController()->view().get());
    startLMAgent();
    // The splash grows to one and a half times its size while it fades. When the timer ended the
    // wait, the queued calls therefore run about 3 + 1.5 = 4.5 seconds after the splash appeared.
    UIView::animateWithDuration(
        kSplashFadeSeconds,
        [splash] {
            splash->setTransform(CGAffineTransformMakeScale(1.5, 1.5));
            splash->setAlpha(0);
        },
        [splash, self = shared_from_this()](bool) {
            splash->removeFromSuperview();
            UIApplication::sharedApplication().setStatusBarHidden(false);
            Log::write("splash ended");
            // Cleared before the queued calls run, so that a call which itself uses afterSplash
            // runs at once. Otherwise it would join a list that nothing empties again.
            self->m_splashShowing = false;
            // The exchange empties the member and loops over the list it took out, so a call that
            // touches m_afterSplash can't disturb the loop. The calls run in the order they were
            // added.
            for (auto& call : std::exchange(self->m_afterSplash, {}))
                call();
        });
}

// The flag and the list have no lock, so this belongs on the main queue, like the rest of the
// splash's work. A queued call may run seconds later, so it should hold its objects weakly, as
// tellRefusedLogin does.
void LumoraAppDelegate::afterSplash(std::function<void()> call)
{
    if (m_splashShowing)
        m_afterSplash.push_back(std::move(call));
    else
        call();
}
