/*
 * Loads a text bundled under the page's title into a web view that fills the screen below the
 * title bar.
 */
#include "account/UseRulesViewController.h"

#include "account/AccountScreens.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/ui/web/UIWebView.h"

using namespace lumora;

void UseRulesViewController::viewDidLoad()
{
    RootViewController::viewDidLoad();
    setTitleBarText(kTitle);
    hideAivLoadingView();
    const CGRect bounds = view()->bounds();
    auto web = std::make_shared<UIWebView>(CGRectMake(0, 44, bounds.size.width, bounds.size.height - 44));
    web->scrollView()->setBounces(false);
    const auto path = Bundle::pathForResource(kTitle, "txt");
    // A file that is not in the bundle and one that cannot be read both end as no text, and the
    // web view then loads an empty string.
    const auto text = path ? readWholeFile(*path) : std::nullopt;
    web->loadHTMLString(text ? std::string(text->begin(), text->end()) : std::string());
    view()->addSubview(web);
}
