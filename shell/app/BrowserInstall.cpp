/*
 * Registers a factory that builds a new BrowserViewController for each address asked for.
 */
#include "shell/app/BrowserInstall.h"

#include "shell/app/BrowserViewController.h"
#include "shell/ui/InAppBrowser.h"

void installInAppBrowser()
{
    InAppBrowser::install([](const std::string& url) { return std::make_shared<BrowserViewController>(url); });
}
