#pragma once
#include <string>

// An address of another application (the store's, a payment client's, a download), handed to
// the system. Where no application of the system opens it, the user is told so over the key
// window instead of the tap doing nothing.
//
// The desktop starts whatever application claims an address's scheme, on the address as it
// stands. So only web pages (http, https) are handed on, and the program's own store pages, a
// fixed list; anything else a service or a page names is refused, told the same way, and logged.
namespace OtherApplicationLink {

inline constexpr const char* kCannotOpenText = "无法打开该链接";

// The store pages of the clients that payments and shares need.
inline constexpr const char* kWeChatStorePage = "itms-apps://appstore.standin/app/wechat";
inline constexpr const char* kAlipayStorePage = "itms-apps://app/alipay-client";
// The program's own page in the store, where it is rated.
std::string ratingPage();

// False when nothing opened it (and the user was told).
bool open(const std::string& url);

} // namespace OtherApplicationLink
