#pragma once
// The process's environment, written while other threads may read it.
//
// Libraries read the environment with getenv on any thread, at any time (curl looks for a proxy
// at each connection, the C library for TZ at each local time), and getenv takes no lock. The C
// library's setenv frees the array such a read may be walking when it adds a variable. Here each
// change publishes a whole new array instead and keeps every earlier one for the process's life,
// so that a read under way finishes on the array it began with. Every change the process makes to
// its environment goes through here; processes it starts get the current one.
#include <string_view>

namespace lumora::ProcessEnvironment {

void set(std::string_view name, std::string_view value);
// Sets the variable unless it has a value already (one the user gave stays).
void setUnlessSet(std::string_view name, std::string_view value);
void unset(std::string_view name);

} // namespace lumora::ProcessEnvironment
