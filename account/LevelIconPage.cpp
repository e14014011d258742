/*
 * Shows level icons by loading a tiny HTML page into a web view. A badge starts hidden,
 * showLevelIcon gives it a page, and the shared delegate uncovers it when loading ends.
 */
#include "account/LevelIconPage.h"

#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/UIWebViewDelegate.h"

namespace {

// An empty web view draws a white box: a badge shows once its page has loaded.
class RevealWhenLoaded : public lumora::UIWebViewDelegate {
public:
    void webViewDidFinishLoad(lumora::UIWebView* webView) override { webView->setHidden(false); }
};

std::shared_ptr<RevealWhenLoaded> revealWhenLoaded()
{
    // One object without state serves all badges; the static keeps it alive whatever the web views
    // hold.
    static const auto shared = std::make_shared<RevealWhenLoaded>();
    return shared;
}

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the ampersand of an added entity is not escaped again: a&b
    // becomes a&amp;b.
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
    web->setHidden(true);
    web->setDelegate(revealWhenLoaded());
    parent.addSubview(web);
    return web;
}

void showLevelIcon(lumora::UIWebView& badge, const std::string& iconURL, const std::string& background, int width)
{
    badge.loadHTMLString(levelIconPage(iconURL, background, width));
}

// Moves the view without reloading; the image keeps the width given to showLevelIcon.
void placeLevelBadge(lumora::UIWebView& badge, lumora::CGRect frame) { badge.setFrame(frame); }
