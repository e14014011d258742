#pragma once
#include <string>

// An address of another application (the store's, a payment client's, a download), handed to
// the system. Where no application of the system opens it, the user is told so over the key
// window instead of the tap doing nothing.
namespace OtherApplicationLink {

inline constexpr const char* kCannotOpenText = "无法打开该链接";

// False when nothing opened it (and the user was told).
bool open(const std::string& url);

} // namespace OtherApplicationLink
