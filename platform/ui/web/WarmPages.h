#pragma once
#include "platform/ui/web/OffscreenPage.h"

#include <cstddef>
#include <optional>
#include <string>

namespace lumora {

// Pages loaded ahead of need in hidden views, so that a screen expected soon (a room's chat)
// shows its page without waiting for the engine and the load. Each is handed whole, once, to
// the first fresh web view that loads its address; a later view loads its own.
namespace WarmPages {

// Starts the load of the address in a hidden page of `width` x `height` points. Does nothing
// when that address is already waiting, or before the engine has started (WebEngine::startSoon).
void preload(const std::string& address, double width, double height);

// Whether a page of the address waits to be taken.
bool waits(const std::string& address);

// A page taken: the caller owns it and hears its load's events from now on.
struct TakenPage {
    OffscreenPage page;
    bool started = false; // the engine has said that the load started
    bool loaded = false;  // ... and that it finished
};

// The hidden page of the address, given up by the waiting ones, loaded or still loading;
// nothing when none waits, or when its load failed (it is dropped).
std::optional<TakenPage> take(const std::string& address);

// Whether a page of the address waits and has neither loaded nor failed yet.
bool stillLoading(const std::string& address);

// The pages waiting to be taken, loaded or not.
size_t waitingCount();

// Ends every waiting page.
void releaseAll();

} // namespace WarmPages
} // namespace lumora
