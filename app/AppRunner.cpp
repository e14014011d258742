/*
 * Carries a delegate from the command-line options to an exit status. prepare comes first: it
 * chooses between headless and windowed, which launch relies on, and sets up the folders,
 * endpoints and sound. run then calls launch once and alternates a short run loop wait with a
 * frame until something ends the loop. A windowed run presents to the display, while a headless
 * one gives its turns to the recorder.
 */
#include "app/AppRunner.h"

#include "app/ServiceEndpoints.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WriteRetry.h"
#include "platform/media/AudioOutputRoute.h"
#include "platform/media/NullSink.h"
#include "platform/media/SoundDeviceSink.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/DisplayWindow.h"
#include "service/PaidSend.h"

#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace lumora {
namespace {

// How long the drawing must stay the same before it counts as settled.
constexpr std::chrono::milliseconds kQuietTime(400);
// A drawing that keeps changing this long (a video) is written all the same, once each time.
constexpr std::chrono::milliseconds kMovingTime(2000);
// One frame of the run loop: about 30 a second.
constexpr std::chrono::milliseconds kFrame(33);
// A frame this much later than the one before: something held the main thread.
constexpr std::chrono::milliseconds kHeldFrame(250);
constexpr const char* kRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
// Who hands the link over, as the system names the other application.
constexpr const char* kLinkSource = "lumora.browser";

// A variable set to an empty string counts as unset. Only the environment is looked at, so true
// does not prove that a window can be opened.
bool displayPresent()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Makes the folder when missing (the user's alone) and proves that a file can be written in it.
std::optional<std::string> writableFolder(const std::filesystem::path& folder, const std::string& what)
{
    std::error_code error;
    if (!createPrivateFolders(folder))
        return "cannot make the " + what + " " + folder.string();
    const auto probe = folder / ".lumora-write-check";
    // The stream is a temporary, closed by the end of this statement, so the probe is no longer
    // open when it is removed.
    const bool writable = static_cast<bool>(std::ofstream(probe));
    // The error_code form keeps a failed removal from throwing.
    std::filesystem::remove(probe, error);
    if (!writable)
        return "cannot write in the " + what + " " + folder.string();
    return std::nullopt;
}

std::optional<std::string> readSteps(const std::filesystem::path& file, ScriptedSteps& steps)
{
    // Opening a folder as a stream can succeed on Linux and then read nothing, which would pass
    // for an empty file.
    if (std::filesystem::is_directory(file))
        return "the steps file " + file.string() + " is a folder";
    std::ifstream in(file);
    if (!in)
        return "cannot read the steps file " + file.string();
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = ScriptedSteps::parse(text.str());
    if (auto* problem = std::get_if<std::string>(&parsed))
        return file.string() + ": " + *problem;
    // Reached only when parsing succeeded, so on failure the caller's steps stay as they were.
    steps = std::get<ScriptedSteps>(std::move(parsed));
    return std::nullopt;
}

// Said once while stored data waits to be written (purchases, the login, the settings), with
// what the user can do about it.
void tellStoredDataNotWritten(const Notification& note)
{
    // A paid send asks whether to go without its record: that question says it already, alone.
    if (PaidSend::asksToSendUnkept())
        return;
    const auto* failure = note.info<WriteFailure>(WriteRetry::kWriteFailureKey);
    // A notification without the failure info gets the storage space message too.
    const char* message = failure && *failure == WriteFailure::NotWritable
                              ? "数据文件夹无法写入，数据暂未保存，程序会自动重试。请检查文件夹的权限。"
                              : "存储空间不足，数据暂未保存，程序会自动重试。请清理空间。";
    std::make_shared<UIAlertView>("无法保存数据", message, std::weak_ptr<UIAlertViewDelegate>(), "确定")->show();
}

} // namespace

// m_recorder reads the output folder from m_options, not from the moved-from parameter, so
// m_options must stay declared before it.
AppRunner::AppRunner(AppOptions options)
    : m_options(std::move(options)), m_recorder(m_options.output, kQuietTime, kMovingTime)
{
}

// launch registers the observer under this pointer, so the entry must not outlive the object.
AppRunner::~AppRunner() { NotificationCenter::defaultCenter().removeObserver(this); }

bool AppRunner::headlessFor(const AppOptions& options)
{
    // Windowed is not headless even with no display: launch then fails instead of quietly writing
    // pictures.
    return options.display == DisplayMode::Headless || (options.display == DisplayMode::Automatic && !displayPresent());
}

std::optional<std::string> AppRunner::prepare()
{
    if (!m_options.home.empty()) {
        if (auto problem = writableFolder(m_options.home, "home folder"))
            return problem;
        // Set only after the check, so an unusable folder never becomes the app home.
        AppFolders::setHome(m_options.home);
    }
    if (!m_options.photos.empty())
        UIImagePickerController::setPhotoLibraryFolder(m_options.photos);
    if (!m_options.webRoot.empty())
        if (auto error = moveServiceEndpoints(m_options.webRoot))
            return "cannot use the web root " + m_options.webRoot + ": " + error->description();
    if (auto error = moveStatisticsEndpoints(m_options.statisticsHost, m_options.updateCheckHost))
        return "cannot use the statistics hosts: " + error->description();
    if (!m_options.steps.empty())
        if (auto problem = readSteps(m_options.steps, m_steps))
            return problem;
    // Decided before the folder check below, because the recorder gets its turns only in a
    // headless run.
    m_headless = headlessFor(m_options);
    if (m_headless)
        if (auto problem = writableFolder(m_options.output, "output folder"))
            return problem;
    AudioOutputRoute route;
    if (auto device = SoundDeviceSink::openIfPresent())
        route.sink = device;
    else
        route.sink = std::make_shared<NullSink>();
    setAudioOutputRoute(route);
    return std::nullopt;
}

bool AppRunner::launch(std::shared_ptr<UIApplicationDelegate> delegate, TimePoint now)
{
    // Steps and the time limit are both measured from this moment.
    m_launchedAt = now;
    auto& application = UIApplication::sharedApplication();
    application.setDelegate(std::move(delegate));
    // Registered before finishLaunching, so that a write failure during the launch is told as
    // well.
    NotificationCenter::defaultCenter().addObserver(this, tellStoredDataNotWritten,
                                                    WriteRetry::kStoredDataNotWrittenNotification);
    // Without a push payload the delegate gets an empty object, not null.
    nlohmann::json launchOptions = nlohmann::json::object();
    if (!m_options.pushPayload.is_null())
        launchOptions[kRemoteNotificationKey] = m_options.pushPayload;
    application.finishLaunching(launchOptions);
    // The link follows finishLaunching, so the delegate has been through its launch when the link
    // arrives.
    if (!m_options.openURL.empty())
        openLink(m_options.openURL);
    // The first picture is drawn before the main queue turns: what counts from the showing of
    // a screen (the splash) counts from there.
    if (m_headless) {
        m_recorder.observe(now);
        return true;
    }
    // Asked for after finishLaunching, which gives the delegate the chance to make a window. With
    // no key window m_display stays null and the launch fails.
    if (auto window = UIWindow::keyWindow())
        m_display = DisplayWindow::open(window);
    if (!m_display) {
        Log::write("no window could be opened on the display");
        return false;
    }
    m_display->present();
    return true;
}

void AppRunner::openLink(const std::string& link)
{
    Log::write("link opened: " + link);
    UIApplication::sharedApplication().handleOpenURL(link, kLinkSource);
}

bool AppRunner::frame(TimePoint now)
{
    if (auto window = UIWindow::keyWindow()) {
        // Steps play before runPending, so work they post to the main queue can run before this
        // turn's drawing. While there is no key window, no step is played.
        const auto progress = m_steps.playDue(*window, secondsSinceLaunch(now));
        // Both end the loop; run tells them apart afterwards by the shortfall.
        if (progress == ScriptedSteps::Progress::FellShort || progress == ScriptedSteps::Progress::Quit)
            return false;
    }
    RunLoop::main().runPending();
    if (m_display) {
        m_display->present();
        return m_display->handleEvents();
    }
    if (auto written = m_recorder.observe(now))
        Log::write("screen written: " + written->filename().string());
    return true;
}

// For whoever looks for what held it.
void AppRunner::tellHeld(std::chrono::steady_clock::duration held, TimePoint now) const
{
    std::ostringstream line;
    // Two decimals for both times: a hold of 1.5 s, noticed 12 s in, reads "no frame for 1.50 s,
    // 12.00 s after the launch".
    line << std::fixed << std::setprecision(2) << "main thread held: no frame for "
         << std::chrono::duration<double>(held).count() << " s, " << secondsSinceLaunch(now) << " s after the launch";
    Log::write(line.str());
}

double AppRunner::secondsSinceLaunch(TimePoint now) const
{
    return std::chrono::duration<double>(now - m_launchedAt).count();
}

bool AppRunner::timeIsUp(TimePoint now) const
{
    // Zero or less means no limit. With 10, a frame at 9.99 s goes on and one at 10 s ends the
    // run.
    return m_options.seconds > 0 && secondsSinceLaunch(now) >= m_options.seconds;
}

int AppRunner::run(std::shared_ptr<UIApplicationDelegate> delegate, const std::atomic<bool>& stop)
{
    if (!launch(std::move(delegate), std::chrono::steady_clock::now()))
        return 1;
    auto lastFrame = std::chrono::steady_clock::now();
    for (;;) {
        // The condition never holds, so the wait lasts until kFrame has passed.
        RunLoop::main().runUntil([] { return false; }, kFrame);
        auto now = std::chrono::steady_clock::now();
        // The gap covers the last frame's work and the wait: 33 ms of waiting after 100 ms of work
        // is not logged, after 300 ms it is.
        if (now - lastFrame > kHeldFrame)
            tellHeld(now - lastFrame, now);
        lastFrame = now;
        // The frame comes first, so one more is still done after stop is set.
        if (!frame(now) || stop)
            break;
        if (timeIsUp(now)) {
            // Must come before the shortfall is read for the exit status below.
            m_steps.runEnded(secondsSinceLaunch(now));
            break;
        }
    }
    auto& application = UIApplication::sharedApplication();
    // The delegate is still set here, so it can take part in the termination. The preferences are
    // synchronized after that, to include what it changed, and the delegate is let go last.
    application.terminate();
    UserDefaults::standardUserDefaults().synchronize();
    m_display.reset();
    application.setDelegate(nullptr);
    return m_steps.shortfall().empty() ? 0 : kStepsFellShort;
}

} // namespace lumora
