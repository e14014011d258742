#pragma once
#include "shell/ui/InstalledCall.h"
#include "shell/ui/RootViewController.h"

#include <memory>

// The recharge hub, which a profile opens for a top-up. The start-up installs its maker.
namespace RechargeScreens {

// The hub as another screen presents it: its back button dismisses it.
inline InstalledCall<std::shared_ptr<RootViewController>()> presentedHub;

} // namespace RechargeScreens
