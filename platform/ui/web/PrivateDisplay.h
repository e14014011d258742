#pragma once
#include <functional>
#include <optional>
#include <string>

namespace lumora {

// An X server of the process's own (Xvfb, no TCP) for GTK when there is no display to use.
namespace PrivateDisplay {

// Starts Xvfb on a free display number, which it picks itself, and answers the wait for it to
// take clients, to be called once, on any thread: the display's name, or nothing when Xvfb could
// not start. The server ends when the process exits, or dies, or the calling thread ends: call
// it from a thread that lasts. DISPLAY is left as it is.
std::function<std::optional<std::string>()> launch();

} // namespace PrivateDisplay
} // namespace lumora
