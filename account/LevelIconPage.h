#pragma once
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace lumora {
class UIView;
class UIWebView;
}

// The small page that shows a level icon given by address in a web view: no margin, the
// badge's background colour (e.g. "#b2add1") and one image `width` pixels wide, 12 high. The
// address is escaped, so whatever the service sends stays an attribute value.
std::string levelIconPage(const std::string& iconURL, const std::string& background, int width);

// The badges that show such pages: web views without user interaction, hidden until their page
// has loaded.
std::shared_ptr<lumora::UIWebView> addLevelBadge(lumora::UIView& parent, lumora::CGRect frame);
void showLevelIcon(lumora::UIWebView& badge, const std::string& iconURL, const std::string& background, int width);
void placeLevelBadge(lumora::UIWebView& badge, lumora::CGRect frame);
