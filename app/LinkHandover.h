#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace lumora {

// A link given to a second launch on a home in use reaches the program running there, through a
// socket in the home (the user's alone, as the home is).
namespace LinkHandover {

// A link is a few bytes written at once: the running program gives a sender's whole exchange
// no longer than this.
inline constexpr std::chrono::milliseconds kExchangeLimit{2000};
// How many senders are served at once; a further one waits for a place, at most kExchangeLimit.
inline constexpr std::ptrdiff_t kMostSenders = 8;

// In the program holding the home: serves links sent to its socket, each sender on a thread of
// its own for at most `exchangeLimit`, so that a sender that dawdles holds up no other. Each link
// is handed to `open` on the main loop. False when the socket cannot be made (a path too long for
// a socket, say): a second launch then says to use the open window.
bool serve(const std::filesystem::path& home, std::function<void(const std::string&)> open,
           std::chrono::milliseconds exchangeLimit = kExchangeLimit);
// At the program's orderly end: the socket goes, so that the home holds only plain files and
// folders (a copy or an archive of it need not skip it). A socket left by a crash is replaced
// by the next serve.
void stopServing(const std::filesystem::path& home);
// In a second launch: sends the link; true once the running program has taken it.
bool send(const std::filesystem::path& home, const std::string& link);

std::filesystem::path socketFile(const std::filesystem::path& home);

} // namespace LinkHandover
} // namespace lumora
