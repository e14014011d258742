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
};

} // namespace lumora
