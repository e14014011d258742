#pragma once
#include "platform/foundation/Error.h"
#include "platform/ui/URLRequest.h"

namespace lumora {

class UIWebView;

enum UIWebViewNavigationType {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted,
    UIWebViewNavigationTypeBackForward,
    UIWebViewNavigationTypeReload,
    UIWebViewNavigationTypeFormResubmitted,
    UIWebViewNavigationTypeOther,
};

// What a web view tells its delegate about its loads; every method is optional.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(UIWebView* webView, const URLRequest& request,
                                                   UIWebViewNavigationType type)
    {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView* webView) {}
    virtual void webViewDidFinishLoad(UIWebView* webView) {}
    virtual void webViewDidFailLoadWithError(UIWebView* webView, const Error& error) {}
    // An address the web view will not open (see WebAddressPolicy); what it showed stays.
    virtual void webViewDidRefuseRequest(UIWebView* webView, const URLRequest& request) {}
    // The page's process ended by itself, and with it what scripts had given the page. The view
    // loads the page again on the next turn (heard as any load: then the delegate gives it what
    // it needs again), or says in its place that it cannot show it until tapped.
    virtual void webViewPageProcessDidEnd(UIWebView* webView) {}
};

} // namespace lumora
