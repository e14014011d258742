#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace lumora {

// GTK and WebKit for the process's web views, started by the first one.
namespace WebEngine {

// Starts GTK on the display (a private Xvfb when there is none or it cannot be opened), has
// the main run loop serve GLib's main context from then on, and starts a web process that the
// next view made takes, so that a screen calling this ahead of its first page does not wait
// for one. The main thread never waits for the display: the private Xvfb is waited for on a
// background thread, then the rest of the start runs on the main queue. A failed start (a
// private display too slow to come, say) is tried again the same way, up to kStartTries tries
// in all, so that where no display ever comes nothing waits for one. `then` hears on the main
// queue true once a try has started the engine, false once no try is left; callers meanwhile
// wait for the same try.
void startSoon(std::function<void(bool started)> then);
inline constexpr int kStartTries = 3;

bool isStarted();

// Where the engine keeps its stored data (in the home); empty before it started.
std::filesystem::path dataFolder();

// A new page view in a web process of its own, started ahead (the next view's then starts, on
// an idle pass of the loop); null while the engine has not started. A link of
// its page naming script does not run: a tap on it runs the link's click handlers only. A link
// to the user's files that the user taps, which the engine does not follow, is reported by the
// view's user content as the script message kRefusedLinkMessage, with the link's address.
// A spare process that dies is replaced (and not handed out) while the engine replaces dead
// processes: after that views start their own.
WebKitWebView* newPageView();
inline constexpr const char* kRefusedLinkMessage = "refusedLink";

// Whether the process started ahead for the next view is up, its empty page loaded.
bool spareIsUp();

// A web process of the engine ended by itself (a crash, the system's memory killer): `what` names
// it and the page it served, for the log ("web views: <what> ended"). Once kDeathsToGiveUp have
// ended within kDeathsWithin, starting more is no help (a machine out of memory, a library changed
// under the program): the engine no longer replaces those that end, which it logs once. No spare
// starts then, and a page that loses its process is not loaded again (its view says so). That
// lasts while kDeathsToGiveUp are within the last kDeathsWithin: then the engine replaces them
// again, says so, starts its spare, and posts kReplacesDeadProcessesAgainNotification on a later
// turn. Answers whether the engine still replaces them.
bool processEnded(const std::string& what, bool overMemoryLimit);
inline constexpr int kDeathsToGiveUp = 3;
inline constexpr auto kDeathsWithin = std::chrono::minutes(1);
inline constexpr const char* kReplacesDeadProcessesAgainNotification = "WebEngineReplacesDeadProcessesAgain";
bool replacesDeadProcesses();
// The user asked for a page again: the deaths are counted afresh, and an engine that had stopped
// replacing dead processes replaces them again (as above).
void replaceDeadProcessesAgain();

// The web processes the engine has started so far, each logged as "web process started".
int webProcessesStarted();

} // namespace WebEngine
} // namespace lumora
