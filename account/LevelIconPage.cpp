#include "account/LevelIconPage.h"

#include "platform/ui/web/UIWebView.h"

namespace {

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string levelIconPage(const std::string& iconURL, const std::string& background, int width)
{
    return "<html><body style=\"margin:0;background-color:" + background + ";\"><img style=\"-webkit-user-select: none;width:"
           + std::to_string(width) + "px;height:12px;\" src=\"" + htmlEscaped(iconURL) + "\"></body></html>";
}

std::shared_ptr<lumora::UIWebView> addLevelBadge(lumora::UIView& parent, lumora::CGRect frame)
{
    auto web = std::make_shared<lumora::UIWebView>(frame);
    web->setUserInteractionEnabled(false);
    parent.addSubview(web);
    return web;
}

void showLevelIcon(lumora::UIWebView& badge, const std::string& iconURL, const std::string& background, int width)
{
    badge.loadHTMLString(levelIconPage(iconURL, background, width));
}

void placeLevelBadge(lumora::UIWebView& badge, lumora::CGRect frame) { badge.setFrame(frame); }
