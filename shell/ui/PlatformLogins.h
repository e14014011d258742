#pragma once
#include "shell/ui/InstalledCall.h"
#include "shell/ui/PlatformLogin.h"
#include "shell/ui/SinaWeiBoLoginShareDelegate.h"
#include "shell/ui/TecentLoginShareDelegate.h"

#include <memory>

// The QQ and Weibo logins that the login screen offers. The start-up installs their makers.
namespace PlatformLogins {

inline InstalledCall<std::shared_ptr<PlatformLogin>(std::weak_ptr<TecentLoginShareDelegate> delegate)> qq;
inline InstalledCall<std::shared_ptr<PlatformLogin>(std::weak_ptr<SinaWeiBoLoginShareDelegate> delegate)> weibo;

} // namespace PlatformLogins
