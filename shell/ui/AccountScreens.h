#pragma once
#include "platform/ui/UIViewController.h"
#include "shell/ui/InstalledCall.h"
#include "shell/ui/LoginRefresh.h"
#include "shell/ui/RootViewController.h"

#include <memory>
#include <string>

// The login, sign-in, subscription and user screens that the home screen and its lists open.
// The start-up installs their makers.
namespace AccountScreens {

// The login screen; `delegate` hears of the login and of the screen closing.
inline InstalledCall<std::shared_ptr<RootViewController>(std::weak_ptr<LoginRefresh> delegate)> login;
// The daily sign-in.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>()> dailySign;
// The subscriptions, as the home screen slides them in.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>()> slidInSubscriptions;
// A user's page, presented over a list.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const std::string& userId)> userPage;
// Another user's centre, slid in from the rankings; once slid out again it tells the
// rankings, a RankingsOpener.
inline InstalledCall<std::shared_ptr<lumora::UIViewController>(const std::string& userId)> userCentreFromRankings;

} // namespace AccountScreens
