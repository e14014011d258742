#include "platform/ui/web/WebEngine.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/PageProcess.h"
#include "platform/ui/web/PrivateDisplay.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace lumora::WebEngine {

namespace {

// One pass of GLib's loop that blocks until a source is ready or the deadline passes.
void waitForGLib(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return;
    GSource* timeout = g_timeout_source_new(static_cast<guint>(std::min<long long>(left.count(), INT_MAX)));
    g_source_set_callback(timeout, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timeout, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
}

bool displayNamed() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

void usePrivateDisplay(const std::string& name)
{
    ProcessEnvironment::set("DISPLAY", name);
    ProcessEnvironment::set("GDK_BACKEND", "x11");
}

// GTK on the display named in the environment, when there is one that opens: at once, as
// connecting to a running server is.
bool openNamedDisplay() { return displayNamed() && gtk_init_check(nullptr, nullptr); }

bool openPrivateDisplay(const std::optional<std::string>& display)
{
    if (!display) {
        Log::write("web views: no display, and Xvfb could not start");
        return false;
    }
    usePrivateDisplay(*display);
    return gtk_init_check(nullptr, nullptr);
}

// The engine's stored data (cookies, local storage) and its cache belong to the home, like
// everything else the client keeps: one set per home, the user's alone, never shared with
// another home through the user's own share and cache folders.
WebKitWebContext* contextOfTheHome()
{
    const auto data = AppFolders::library() / "WebKit";
    const auto cache = AppFolders::caches() / "WebKit";
    createPrivateFolders(data);
    createPrivateFolders(cache);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    return context;
}

int g_webProcessesStarted = 0;

// The engine asks for extensions once for each web process it is about to start.
void webProcessStarting(WebKitWebContext*, gpointer)
{
    ++g_webProcessesStarted;
    Log::write("web process started");
}

// The context every page view uses, kept for the process's life.
WebKitWebContext* homeContext = nullptr;

void configureWebKit()
{
    // Pages are drawn in software into memory the web view copies from (see below), so the
    // engine's GPU buffer path is never used; set up, it still gives this process a GL context
    // of its own (on the CPU where there is no GPU), and a room's chat page then costs more.
    // A value the user set stays.
    ProcessEnvironment::setUnlessSet("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
    WebKitWebContext* context = homeContext = contextOfTheHome();
    g_signal_connect(context, "initialize-web-extensions", G_CALLBACK(webProcessStarting), nullptr);
    // The sandbox cannot set up its namespaces as root (containers, CI).
    if (geteuid() == 0)
        webkit_web_context_set_sandbox_enabled(context, FALSE);
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
}

// The settings every page view shares.
WebKitSettings* pageSettings = nullptr;
// A view that never shows anything, whose empty page has started a web process: the next page
// view is made related to it, and so finds that process running, its own. Each page has a
// process of its own because a page waiting in a script dialog (a confirm() up) holds its whole
// process: no other page there would draw or load until the answer.
WebKitWebView* spareView = nullptr;

// The phone's pages show no scroll bar of the engine's. Its bar would also be painted again along
// the page's whole height each time the page scrolls, so that a chat page scrolled by one line
// would repaint (and hand over) a picture as tall as itself instead of the line's strip.
constexpr const char* kNoPageScrollBars = "::-webkit-scrollbar{display:none}";
// The engine runs a link naming script without asking whether to navigate. The click's default
// action is cancelled instead: such a link (the usual `javascript:void(0)` button) runs its own
// click handlers and nothing else, and an address a page names never runs as script.
constexpr const char* kStopScriptLinks =
    "document.addEventListener('click', function (event) {"
    "  var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;"
    "  if (link && link.protocol === 'javascript:')"
    "    event.preventDefault();"
    "}, true);";
// The engine keeps a web page's links from the user's files on its own, without asking whether
// to navigate: a tapped one would go nowhere and say nothing. A script of a world the page cannot
// reach tells the view of one that the user's own click follows, once the page's handlers have
// let the click be.
constexpr const char* kLinkWorld = "lumora-links";
const std::string kReportFileLinks =
    "addEventListener('click', function (event) {"
    "  var link = event.target && event.target.closest ? event.target.closest('a[href]') : null;"
    "  if (event.isTrusted && !event.defaultPrevented && link && link.protocol === 'file:')"
    "    webkit.messageHandlers." + std::string(kRefusedLinkMessage) + ".postMessage(link.href);"
    "});";

void addScript(WebKitUserContentManager* content, WebKitUserScript* script)
{
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

// Each page view has content of its own, so that what its page reports reaches it alone.
WebKitUserContentManager* newPageContent()
{
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    addScript(content, webkit_user_script_new(kStopScriptLinks, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    addScript(content, webkit_user_script_new_for_world(kReportFileLinks.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kLinkWorld,
                                                        nullptr, nullptr));
    webkit_user_content_manager_register_script_message_handler_in_world(content, kRefusedLinkMessage, kLinkWorld);
    WebKitUserStyleSheet* noScrollBars = webkit_user_style_sheet_new(
        kNoPageScrollBars, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, noScrollBars);
    webkit_user_style_sheet_unref(noScrollBars);
    return content;
}

bool g_spareLoaded = false; // the spare's empty page, and so its process, is up
std::deque<Clock::TimePoint> g_deaths; // of web processes within kDeathsWithin, oldest first
bool g_replacesDead = true;             // false once they kept ending

void startSpareWebProcess();
// Unless one was started meanwhile, or dead processes are no longer replaced.
void startSpareUnlessThere()
{
    if (isStarted() && g_replacesDead && !spareView)
        startSpareWebProcess();
}
void spareEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

constexpr const char* kReplaceAgain = "replaceDeadProcessesAgain";
constexpr const char* kStartSpare = "startSpare";

void forgetDeathsBefore(Clock::TimePoint when)
{
    while (!g_deaths.empty() && g_deaths.front() <= when)
        g_deaths.pop_front();
}

// A death that ends the give-up is told from inside the engine's signal of it: the spare then
// starts on the next turn. The pages that said they could not be shown come back on a turn of
// their own, after the page whose tap ended the give-up.
void replaceAgain(bool inDeathSignal)
{
    g_replacesDead = true;
    RunLoop::main().cancelPerforms(&g_deaths, kReplaceAgain);
    Log::write("web views: web processes that end are replaced again");
    if (inDeathSignal)
        DispatchQueue::main()->async(startSpareUnlessThere);
    else
        startSpareUnlessThere();
    DispatchQueue::main()->async([] {
        if (g_replacesDead)
            NotificationCenter::defaultCenter().postNotificationName(kReplacesDeadProcessesAgainNotification);
    });
}

// Giving up lasts as long as the deaths that caused it: once fewer than kDeathsToGiveUp are
// within the last kDeathsWithin, dead processes are replaced again, and a spare is started.
void replaceOnceTheDeathsArePast()
{
    const auto past = g_deaths[g_deaths.size() - kDeathsToGiveUp] + kDeathsWithin;
    RunLoop::main().cancelPerforms(&g_deaths, kReplaceAgain);
    RunLoop::main().performAfter(past - Clock::now(), &g_deaths, kReplaceAgain, [] {
        forgetDeathsBefore(Clock::now() - kDeathsWithin);
        if (g_deaths.size() < kDeathsToGiveUp)
            replaceAgain(false);
        else
            replaceOnceTheDeathsArePast();
    });
}

void spareLoaded(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    g_spareLoaded = true;
    Log::write("web views: the spare web process is up");
}

// The spare, no longer one: the engine's signals of it go to whoever has it now.
WebKitWebView* releaseSpare()
{
    if (spareView) {
        g_signal_handlers_disconnect_by_func(spareView, reinterpret_cast<gpointer>(spareLoaded), nullptr);
        g_signal_handlers_disconnect_by_func(spareView, reinterpret_cast<gpointer>(spareEnded), nullptr);
    }
    return std::exchange(spareView, nullptr);
}

// A spare whose process died is dropped rather than handed out, and another takes its place,
// both on the next turn: the engine goes on using the view once its signal has been told, and
// a view let go of from inside the signal is freed under it.
void spareEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer)
{
    processEnded("the spare web process", reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
    WebKitWebView* dead = releaseSpare();
    DispatchQueue::main()->async([dead] {
        g_object_unref(dead);
        startSpareUnlessThere();
    });
}

void startSpareWebProcess()
{
    g_spareLoaded = false;
    spareView = WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", homeContext, "settings", pageSettings, nullptr)));
    g_signal_connect(spareView, "load-changed", G_CALLBACK(spareLoaded), nullptr);
    g_signal_connect(spareView, "web-process-terminated", G_CALLBACK(spareEnded), nullptr);
    PageProcess::startIn(spareView, [] { webkit_web_view_load_html(spareView, "", "about:blank"); });
}

void startWebProcesses()
{
    pageSettings = webkit_settings_new();
    // Software drawing into the offscreen windows, where the renderer reads it.
    webkit_settings_set_hardware_acceleration_policy(pageSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    startSpareWebProcess();
}

bool g_started = false;
int g_triesLeft = kStartTries;
// Those waiting for the try under way; empty when none is.
std::vector<std::function<void(bool)>> g_waiting;

void startOnDisplay()
{
    configureWebKit();
    startWebProcesses();
    Log::write("web engine started, its data in " + dataFolder().string());
    RunLoop::main().setExternalEvents({
        .dispatchReady = [] { return g_main_context_iteration(nullptr, FALSE) != FALSE; },
        .waitUntil = waitForGLib,
        .wakeUp = [] { g_main_context_wakeup(nullptr); },
    });
    g_started = true;
}

void tryToStart();

// On the main queue, once the try's display is known.
void endTry(bool displayOpened)
{
    if (!displayOpened && g_triesLeft > 0) {
        tryToStart();
        return;
    }
    if (displayOpened)
        startOnDisplay();
    for (auto& then : std::exchange(g_waiting, {}))
        then(g_started);
}

// What the try under way found. It is kept here as well as posted, so that the next asker takes
// it up should the post be dropped (a test's end discards whatever is posted): else those
// waiting would wait for good.
struct TryOutcome {
    bool named = false;
    std::optional<std::string> display;
};
std::mutex g_outcomeMutex;
std::optional<TryOutcome> g_outcome;

void takeOutcome()
{
    std::optional<TryOutcome> outcome;
    {
        std::lock_guard lock(g_outcomeMutex);
        outcome = std::exchange(g_outcome, std::nullopt);
    }
    if (outcome)
        endTry(outcome->named || openPrivateDisplay(outcome->display));
}

// From any thread.
void found(TryOutcome outcome)
{
    {
        std::lock_guard lock(g_outcomeMutex);
        g_outcome = std::move(outcome);
    }
    DispatchQueue::main()->async(takeOutcome);
}

// The private display is launched here, on the main thread, which lasts as long as the process:
// the server ends with the thread that launched it.
void tryToStart()
{
    --g_triesLeft;
    if (openNamedDisplay())
        return found({true, std::nullopt});
    DispatchQueue::global()->async(
        [waitForDisplay = PrivateDisplay::launch()] { found({false, waitForDisplay()}); });
}

} // namespace

void startSoon(std::function<void(bool started)> then)
{
    if (g_started || g_triesLeft == 0) {
        DispatchQueue::main()->async([then] { then(g_started); });
        return;
    }
    g_waiting.push_back(std::move(then));
    if (g_waiting.size() == 1)
        tryToStart();
    else
        DispatchQueue::main()->async(takeOutcome);
}

bool isStarted() { return g_started; }

std::filesystem::path dataFolder()
{
    if (!homeContext)
        return {};
    const gchar* folder = webkit_website_data_manager_get_base_data_directory(
        webkit_web_context_get_website_data_manager(homeContext));
    return folder ? folder : "";
}

WebKitWebView* newPageView()
{
    if (!g_started)
        return nullptr;
    WebKitUserContentManager* content = newPageContent();
    WebKitWebView* spare = releaseSpare();
    // Without a spare (its processes kept dying, or a view made just before took it) the engine
    // starts the view's process itself.
    GtkWidget* view = GTK_WIDGET(spare ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", spare, "settings",
                                                      pageSettings, "user-content-manager", content, nullptr)
                                       : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", homeContext, "settings",
                                                      pageSettings, "user-content-manager", content, nullptr));
    g_object_unref(content);
    // The spare's empty page goes with the view, so that the process they share lasts as long.
    if (spare) {
        g_object_set_data_full(G_OBJECT(view), "lumora-spare-view", spare, g_object_unref);
        PageProcess::share(spare, WEBKIT_WEB_VIEW(view));
    }
    // Not in the pass that made the view: each starts a process.
    RunLoop::main().cancelPerforms(&spareView, kStartSpare);
    RunLoop::main().performWhenIdle(&spareView, kStartSpare, startSpareUnlessThere);
    return WEBKIT_WEB_VIEW(view);
}

bool spareIsUp() { return spareView && g_spareLoaded; }

bool processEnded(const std::string& what, bool overMemoryLimit)
{
    Log::write("web views: " + what + " ended" + (overMemoryLimit ? ", over its memory limit" : ""));
    const auto now = Clock::now();
    forgetDeathsBefore(now - kDeathsWithin);
    g_deaths.push_back(now);
    if (g_deaths.size() < kDeathsToGiveUp) {
        if (!g_replacesDead) // the deaths that made the engine give up are past
            replaceAgain(true);
        return true;
    }
    if (g_replacesDead) {
        g_replacesDead = false;
        Log::write("web views: " + std::to_string(kDeathsToGiveUp) +
                   " web processes ended within a minute: those that end are no longer replaced");
    }
    replaceOnceTheDeathsArePast();
    return false;
}

bool replacesDeadProcesses() { return g_replacesDead; }

void replaceDeadProcessesAgain()
{
    g_deaths.clear();
    if (!g_replacesDead)
        replaceAgain(false);
}

int webProcessesStarted() { return g_webProcessesStarted; }

} // namespace lumora::WebEngine
