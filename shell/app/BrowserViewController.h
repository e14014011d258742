#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/web/UIWebView.h"
#include "shell/ui/LoginRefresh.h"

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

// A web page of the service inside the client: a title bar with a back button and the page's
// title, the page, and a toolbar with back, forward and reload. Its pages call the client
// through prompts (see BrowserBridgeCall) and get answers through their script function `run`.
class BrowserViewController : public lumora::UIViewController,
                              public lumora::UIWebViewDelegate,
                              public lumora::UIAlertViewDelegate,
                              public LoginRefresh {
public:
    static constexpr int kLoginAlertTag = 100;
    // Shown for an address the browser does not open (anything but a web page or an app link).
    static constexpr const char* kRefusedAddressText = "无法打开该网址";
    // What the spinner shown while a page loads says to those who cannot see it.
    static constexpr const char* kLoadingText = "正在载入";
    enum ToolbarTag { kGoBackTag = 1, kGoForwardTag = 2, kReloadTag = 3 };

    // initWithUrl:
    explicit BrowserViewController(std::string url);
    ~BrowserViewController() override;

    std::string url;
    std::shared_ptr<lumora::UIWebView> webView;
    std::shared_ptr<lumora::UILabel> titleLab;
    // The toolbar's buttons, named as the screen always named them: forwardButton goes back
    // (tag 1), backButton goes forward (tag 2).
    std::shared_ptr<lumora::UIButton> forwardButton;
    std::shared_ptr<lumora::UIButton> backButton;
    std::shared_ptr<lumora::UIButton> reloadButton;
    std::shared_ptr<lumora::UIActivityIndicatorView> activityView;
    // The bridge method the page asked for last.
    std::string methodStr;

    void viewDidLoad() override;
    // Builds the screen and starts loading `url`.
    void configSubView();
    void actionBack(lumora::UIButton* sender);
    void bottomButtonClick(lumora::UIButton* sender);
    // A page prompt; only a prompt of this browser's own page is acted on.
    void handleJavaScriptMessage(const lumora::Notification& notification);
    // Answers a bridge method in the page; the user's data only to pages of the service.
    void runJavaScriptWithMethod(const std::string& method, const std::string& args);

    void loginReloadData() override;
    void alertViewClickedButtonAtIndex(lumora::UIAlertView* alertView, int buttonIndex) override;

    bool webViewShouldStartLoadWithRequest(lumora::UIWebView* webView, const lumora::URLRequest& request,
                                           lumora::UIWebViewNavigationType type) override;
    void webViewDidFinishLoad(lumora::UIWebView* webView) override;
    void webViewDidFailLoadWithError(lumora::UIWebView* webView, const lumora::Error& error) override;
    void webViewDidRefuseRequest(lumora::UIWebView* webView, const lumora::URLRequest& request) override;

private:
    std::shared_ptr<BrowserViewController> shared();
    void buildTitleBar(lumora::UIView& root);
    void buildToolbar(lumora::UIView& root);
    void showSpinner(bool shown);
    bool pageIsFromService() const;
    void answer(const nlohmann::json& reply);
};
