/*
 * Registers a maker that builds a new recharge hub, its back flag set, on each call.
 */
#include "shell/app/RechargeScreensInstall.h"

#include "recharge/LMPayByAllViewController.h"
#include "shell/ui/RechargeScreens.h"

void installRechargeScreens()
{
    RechargeScreens::presentedHub.install([] {
        auto hub = std::make_shared<LMPayByAllViewController>();
        hub->setIsBack(true);
        return hub;
    });
}
