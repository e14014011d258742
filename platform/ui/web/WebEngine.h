#pragma once

namespace lumora {

// GTK and WebKit for the process's web views, started by the first one.
namespace WebEngine {

// Starts GTK on the display (a private Xvfb when there is none or it cannot be opened) and has
// the main run loop serve GLib's main context from then on. False when no display could be had;
// later calls answer the first one's result.
bool start();

} // namespace WebEngine
} // namespace lumora
