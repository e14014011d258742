#pragma once

#include <filesystem>
#include <functional>

typedef struct _WebKitWebView WebKitWebView;

namespace lumora {

// GTK and WebKit for the process's web views, started by the first one.
namespace WebEngine {

// Starts GTK on the display (a private Xvfb when there is none or it cannot be opened), has
// the main run loop serve GLib's main context from then on, and starts a web process that the
// views made later share, so that a screen calling this ahead of its first page does not wait
// for one. False when no display could be had. Once started, later calls answer true; after a
// failed start (a private display too slow to come, say), later calls try again, up to
// kStartTries tries in all, so that where no display ever comes a view does not wait for one.
bool start();
inline constexpr int kStartTries = 3;

// The same without holding the main thread for the private Xvfb's start, which is waited for
// on a background thread; then, on the main queue, the rest of start() and `then` with its
// result. For a caller on the main thread that wants the engine ready soon, not at once. A
// start() meanwhile waits for that same server rather than starting another.
void startSoon(std::function<void(bool started)> then);

// Where the engine keeps its stored data (in the home); empty before it started.
std::filesystem::path dataFolder();

// A new page view in the shared web process; null when the engine could not start. A link of
// its page naming script does not run: a tap on it runs the link's click handlers only. A link
// to the user's files that the user taps, which the engine does not follow, is reported by the
// view's user content as the script message kRefusedLinkMessage, with the link's address.
WebKitWebView* newPageView();
inline constexpr const char* kRefusedLinkMessage = "refusedLink";

} // namespace WebEngine
} // namespace lumora
