#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace lumora {

// A link given to a second launch on a home in use reaches the program running there, through a
// socket in the home (the user's alone, as the home is).
namespace LinkHandover {

// In the program holding the home: serves links sent to its socket from a thread of its own,
// each handed to `open` on the main loop. False when the socket cannot be made (a path too long
// for a socket, say): a second launch then says to use the open window.
bool serve(const std::filesystem::path& home, std::function<void(const std::string&)> open);
// At the program's orderly end: the socket goes, so that the home holds only plain files and
// folders (a copy or an archive of it need not skip it). A socket left by a crash is replaced
// by the next serve.
void stopServing(const std::filesystem::path& home);
// In a second launch: sends the link; true once the running program has taken it.
bool send(const std::filesystem::path& home, const std::string& link);

std::filesystem::path socketFile(const std::filesystem::path& home);

} // namespace LinkHandover
} // namespace lumora
