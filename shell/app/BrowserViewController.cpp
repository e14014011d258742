/*
 * Shows a web page between a title bar and a toolbar, and answers calls the page makes through
 * JavaScript prompts. A prompt arrives as a notification and is parsed into a method and args;
 * runJavaScriptWithMethod then sends a JSON reply back into the page as a script. When the call
 * needs a login, its method is kept in methodStr, an alert offers the login, and loginReloadData
 * runs it again. The web view's delegate methods drive the spinner, the title and the button
 * states. The views are made in configSubView, so the other methods count on the view having
 * loaded.
 */
#include "shell/app/BrowserViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "service/ServerInfo.h"
#include "service/URLEncoder.h"
#include "service/UserInfo.h"
#include "platform/ui/web/WebAddressPolicy.h"
#include "shell/app/BrowserBridgeCall.h"
#include "shell/app/ConnectProgress.h"
#include "shell/ui/JavaScriptAlert.h"
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/PageScript.h"
#include "shell/ui/ServiceWebHost.h"

#include <nlohmann/json.hpp>

using namespace lumora;
using nlohmann::json;

namespace {

constexpr CGFloat kBrowserBarHeight = 44;
constexpr double kLoadTimeout = 20;

std::shared_ptr<UIButton> toolbarButton(CGFloat x, const char* normal, const char* pressed, int tag)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // A 40 point square at y 4 ends flush with the bottom of the 44 point bar.
    button->setFrame(CGRectMake(x, 4, 40, 40));
    button->setBackgroundImage(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setBackgroundImage(UIImage::imageNamed(pressed), UIControlStateHighlighted);
    button->setTag(tag);
    return button;
}

} // namespace

BrowserViewController::BrowserViewController(std::string url) : url(std::move(url)) {}

BrowserViewController::~BrowserViewController()
{
    // Ends the prompt observation that configSubView began.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Works only while a shared_ptr owns the screen, so neither the constructor nor the destructor can
// call it. That is why the set-up that needs it waits for viewDidLoad.
std::shared_ptr<BrowserViewController> BrowserViewController::shared()
{
    return std::static_pointer_cast<BrowserViewController>(shared_from_this());
}

void BrowserViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    configSubView();
}

void BrowserViewController::configSubView()
{
    auto self = shared();
    // The prompt handling and its observer are in place before the load is asked for, so that a
    // prompt from the page's first script is heard.
    JavaScriptAlert::install();
    NotificationCenter::defaultCenter().addObserver<BrowserViewController>(
        self, [](BrowserViewController& browser, const Notification& note) { browser.handleJavaScriptMessage(note); },
        JavaScriptPromptNotification);

    auto root = view();
    const CGRect bounds = root->bounds();
    // The page gets what the two bars leave: in a view 568 points high, 568 - 2 * 44 = 480.
    webView = std::make_shared<UIWebView>(CGRectMake(0, kBrowserBarHeight, bounds.size.width, bounds.size.height - 2 * kBrowserBarHeight));
    webView->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleHeight |
                                 UIViewAutoresizingFlexibleBottomMargin);
    // Set before the load is asked for, so that its first callbacks reach this screen.
    webView->setDelegate(std::static_pointer_cast<UIWebViewDelegate>(self));
    // Passes over the local cache, so opening the browser fetches the page anew.
    webView->loadRequest({url, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout});
    webView->setSuppressesIncrementalRendering(true);
    webView->setScalesPageToFit(true);
    root->addSubview(webView);

    buildTitleBar(*root);
    buildToolbar(*root);

    activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyleGray);
    activityView->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2));
    activityView->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    activityView->setHidesWhenStopped(true);
    setAccessibilityLabel(*activityView, kLoadingText);
    // Added after the page and the bars, so that it is drawn above them.
    root->addSubview(activityView);
    // From the load asked for on: a page whose process does not answer never says it started.
    showSpinner(true);
}

void BrowserViewController::buildTitleBar(UIView& root)
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto bar = std::make_shared<UIImageView>(CGRectMake(0, 0, width, kBrowserBarHeight));
    bar->setBackgroundColor(UIColor::rgb255(245, 245, 245));
    bar->layer().setShadowColor(UIColor::blackColor());
    bar->layer().setShadowOffset(CGSizeMake(1, 1));
    bar->layer().setShadowOpacity(0.4);
    bar->layer().setShadowRadius(1);
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleBottomMargin);
    root.addSubview(bar);

    // On the screen's view rather than inside the bar: an image view passes no touches down.
    auto back = UIButton::buttonWithType(UIButtonTypeCustom);
    // The button is as high as the bar, so touches well outside the 26 by 22 arrow count too.
    back->setFrame(CGRectMake(9, 0, 37, kBrowserBarHeight));
    back->addTarget(shared(), &BrowserViewController::actionBack, UIControlEventTouchUpInside);
    auto arrow = std::make_shared<UIImageView>(CGRectMake(6, 11, 26, 22));
    arrow->setImage(UIImage::imageNamed("VARuz_ADA_Vavazu.bundle/topview_back"));
    back->addSubview(arrow);
    root.addSubview(back);

    titleLab = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    titleLab->setTextColor(UIColor::rgb255(51, 51, 51));
    titleLab->setFont(UIFont::boldSystemFontOfSize(18));
    titleLab->setBackgroundColor(UIColor::clearColor());
    titleLab->setTextAlignment(NSTextAlignmentCenter);
    // Stands until webViewDidFinishLoad has read the page's own title.
    titleLab->setText("网页");
    root.addSubview(titleLab);
}

void BrowserViewController::buildToolbar(UIView& root)
{
    const CGFloat width = UIScreen::mainScreen().bounds().size.width;
    auto toolbar = std::make_shared<UIView>(CGRectMake(0, root.bounds().size.height - kBrowserBarHeight, width, kBrowserBarHeight));
    toolbar->setBackgroundColor(UIColor::rgb255(233, 234, 230));
    toolbar->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin);
    auto line = std::make_shared<UIView>(CGRectMake(0, 0, width, 0.5));
    line->setBackgroundColor(UIColor::rgb255(143, 143, 143));
    toolbar->addSubview(line);

    // forwardButton is the one that goes back and backButton the one that goes forward: the
    // pictures, the tags and the enabling in webViewDidFinishLoad all follow that, so change them
    // together.
    forwardButton = toolbarButton(20, "backing-out_normal", "backing-out_press", kGoBackTag);
    backButton = toolbarButton(140, "next_normal", "next_press", kGoForwardTag);
    reloadButton = toolbarButton(260, "Refresh_normal", "Refresh_press", kReloadTag);
    auto self = shared();
    for (const auto& button : {forwardButton, backButton, reloadButton}) {
        button->addTarget(self, &BrowserViewController::bottomButtonClick, UIControlEventTouchUpInside);
        toolbar->addSubview(button);
    }
    root.addSubview(toolbar);
}

void BrowserViewController::actionBack(UIButton*)
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// One action serves the three toolbar buttons, told apart by the tag toolbarButton gave them. The
// history is asked again here because the enabled states are brought up to date only when a load
// finishes.
void BrowserViewController::bottomButtonClick(UIButton* sender)
{
    switch (sender ? sender->tag() : 0) {
    case kGoBackTag:
        if (webView->canGoBack())
            webView->goBack();
        break;
    case kGoForwardTag:
        if (webView->canGoForward())
            webView->goForward();
        break;
    case kReloadTag:
        webView->reload();
        break;
    default:
        break;
    }
}

void BrowserViewController::handleJavaScriptMessage(const Notification& notification)
{
    // Prompts of other web views (a room's chat pages, another browser) are theirs.
    if (!webView || JavaScriptAlert::promptingWebView(notification) != webView.get())
        return;
    // The prompt's text is the notification's object; a notification that carries something else
    // is ignored.
    const std::string* text = notification.object.value<std::string>();
    if (!text)
        return;
    if (auto call = BrowserBridgeCall::parse(*text))
        runJavaScriptWithMethod(call->method, call->args);
}

// Judged by the request the web view holds at the time of the call, not by the url the screen was
// opened with, since links may have led to another host.
bool BrowserViewController::pageIsFromService() const
{
    return webView && urlHost(webView->request().url) == serviceWebHost();
}

// Neither method handled here uses the args, which is why loginReloadData can pass an empty text.
// A method not known here is kept in methodStr but gets no reply.
void BrowserViewController::runJavaScriptWithMethod(const std::string& method, const std::string&)
{
    if (method == "getUserInfo") {
        // The user's identity and session go to the service's own pages only.
        if (!pageIsFromService())
            return;
        // Kept for the run after a login. When loginReloadData calls, `method` refers to methodStr
        // itself, and this is a self-assignment, which std::string allows. That run passes the
        // host check above again, so a page of another host opened meanwhile gets nothing.
        methodStr = method;
        const UserInfo& user = UserInfo::sharedInstance();
        if (!user.isLogin) {
            auto alert = std::make_shared<UIAlertView>("提示", "此操作需要登录，确定要登录吗？", shared(), "取消",
                                                       std::vector<std::string>{"确定"});
            // The tag lets alertViewClickedButtonAtIndex know this alert. No reply goes to the
            // page at this point; it comes when the method is run again with a user logged in.
            alert->setTag(kLoginAlertTag);
            alert->show();
            return;
        }
        // A missing session id is sent as an empty string, so the page finds the key either way.
        answer({{"cmd", "userInfo"},
                {"data",
                 {{"userId", user.userId},
                  {"userName", user.userName},
                  {"nickName", user.nickName},
                  {"sessionId", ServerInfo::sharedInstance().sessionid.value_or("")},
                  {"pId", "2"}}}});
        return;
    }
    methodStr = method;
    if (method == "getLMVersion")
        answer({{"cmd", "getLMVersion"},
                {"data", {{"version", Bundle::shortVersionString()}, {"pId", "2"}, {"webVersion", "1"}}}});
}

void BrowserViewController::answer(const json& reply)
{
    // dump() throws on a string that is not valid UTF-8, so texts put into a reply must be valid.
    // The script's result is not read.
    webView->evaluateJavaScript(PageScript::runCall(reply.dump()));
}

// Runs the kept method again: with the user now logged in, getUserInfo passes its login check and
// sends the record.
void BrowserViewController::loginReloadData()
{
    runJavaScriptWithMethod(methodStr, "");
}

void BrowserViewController::alertViewClickedButtonAtIndex(UIAlertView* alertView, int buttonIndex)
{
    // Index 0 is the cancel button, so 1 is 确定. The login screen is not opened here; that is left
    // to whoever observes LUMORANEEDLOGIN.
    if (alertView && alertView->tag() == kLoginAlertTag && buttonIndex == 1)
        NotificationCenter::defaultCenter().postNotificationName(LUMORANEEDLOGIN, std::static_pointer_cast<UIViewController>(shared()));
}

// Uses activityView unchecked, so configSubView calls it only once the spinner is made.
void BrowserViewController::showSpinner(bool shown)
{
    activityView->setHidden(!shown);
    if (shown)
        activityView->startAnimating();
    else
        activityView->stopAnimating();
}

// Lets each request go on, app links included; what it decides is whether the spinner shows and
// whether the address is also handed to the app.
bool BrowserViewController::webViewShouldStartLoadWithRequest(UIWebView*, const URLRequest& request,
                                                              UIWebViewNavigationType)
{
    const std::string address = URLEncoder::decode(request.url).value_or(request.url);
    showSpinner(address != "about:blank" && address.find("lumora://") == std::string::npos);
    // The client's own links open what they name, as a link from outside would.
    if (webAddressUse(request.url) == WebAddressUse::AppLink)
        ConnectProgress::openAppWithUrl(request.url);
    return true;
}

void BrowserViewController::webViewDidRefuseRequest(UIWebView*, const URLRequest&)
{
    // webViewShouldStartLoadWithRequest may have shown the spinner for an address that is then
    // refused.
    showSpinner(false);
    LMProgressHUD::showMessage(kRefusedAddressText, *view(), {});
}

void BrowserViewController::webViewDidFinishLoad(UIWebView* page)
{
    // The history can change with each page, so both buttons are set anew; with nothing to go back
    // or forward to, both are off.
    forwardButton->setEnabled(page->canGoBack());
    backButton->setEnabled(page->canGoForward());
    showSpinner(false);
    // Read without waiting: the page's process may be dying, or a new one starting.
    std::weak_ptr<BrowserViewController> weak = shared();
    // The answer may come after the screen has closed; held weakly, the screen is not kept alive
    // for it, and the title is then dropped.
    page->evaluateJavaScript("document.title", [weak](const std::string& title) {
        if (auto self = weak.lock())
            self->titleLab->setText(title);
    });
}

// Only the spinner changes: the title and the button states stay as the last finished load left
// them.
void BrowserViewController::webViewDidFailLoadWithError(UIWebView*, const Error&)
{
    showSpinner(false);
}
