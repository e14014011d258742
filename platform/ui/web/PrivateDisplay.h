#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace lumora {

// An X server of the process's own (Xvfb, no TCP) for GTK when there is no display to use.
namespace PrivateDisplay {

// What launch() starts: the program, given Xvfb's arguments, and how long its start is waited for.
struct Server {
    std::string program = "Xvfb";
    std::chrono::milliseconds startTimeout = std::chrono::seconds(10);
};

// For tests: the server later launches start, in place of Xvfb.
void useServer(Server server);

// Starts Xvfb on a free display number, which it picks itself, and answers the wait for it to
// take clients, on any thread: the display's name, or nothing when Xvfb could not start or did
// not take clients in time, in which case it is stopped. Later calls of the wait, from any
// thread, answer what the first one did, once it has. The server ends when the process exits,
// or dies, or the thread that launched it ends: launch it from a thread that lasts. DISPLAY is
// left as it is.
std::function<std::optional<std::string>()> launch();

} // namespace PrivateDisplay
} // namespace lumora
