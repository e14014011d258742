#pragma once
#include "service/AppHttpRequest.h"

#include <functional>

// Asks the service for the logged-in user's record and copies it into UserInfo, then calls
// `refreshed`. Nothing is asked for a visitor; a failed call or a reply without a `data`
// object changes nothing and calls nothing.
void refreshUserInfo(AppHttpRequest::Owner owner, std::function<void()> refreshed);
