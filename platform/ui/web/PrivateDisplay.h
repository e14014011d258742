#pragma once
#include <optional>
#include <string>

namespace lumora {

// An X server of the process's own (Xvfb, no TCP) for GTK when there is no display to use.
namespace PrivateDisplay {

// Starts Xvfb on a free display number, which it picks itself, and points DISPLAY at it; the
// server ends when the process exits (or dies). The display's name, or nothing when Xvfb could
// not start.
std::optional<std::string> start();

} // namespace PrivateDisplay
} // namespace lumora
