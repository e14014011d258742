#pragma once
#include <string>

// The desktop's side of UIApplication::openURL: the application it names for an address's
// scheme (its x-scheme-handler), started on the address.
namespace lumora::DesktopLinks {

// Whether an application of the desktop takes the address.
bool canOpen(const std::string& url);
// Starts that application on it; false when there is none or it could not start.
bool open(const std::string& url);

} // namespace lumora::DesktopLinks
