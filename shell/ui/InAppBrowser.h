#pragma once
#include "platform/ui/UIViewController.h"

#include <functional>
#include <memory>
#include <string>

// The in-app browser screen for an address, made by the maker that the start-up installs, so
// that the subsystems open web pages without knowing the browser's class.
namespace InAppBrowser {

using Maker = std::function<std::shared_ptr<lumora::UIViewController>(const std::string& url)>;

void install(Maker maker);
// Null while no maker is installed.
std::shared_ptr<lumora::UIViewController> make(const std::string& url);

} // namespace InAppBrowser
