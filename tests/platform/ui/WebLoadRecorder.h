/*
 * Turns a web view's delegate calls into an ordered list of short strings, which a test compares
 * whole or polls through settled() to learn that a load has ended.
 */
#pragma once
#include "platform/ui/web/UIWebView.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace lumora {

using LoadCalls = std::vector<std::string>;
constexpr auto kPageWait = std::chrono::seconds(30); // a bound for loaded machines, not a sleep

// Records a web view's load calls; refuses addresses listed in `refused`.
class WebLoadRecorder : public UIWebViewDelegate {
public:
    LoadCalls log;
    std::vector<std::string> refused;
    bool loadingWhenStarted = false;

    bool webViewShouldStartLoadWithRequest(UIWebView*, const URLRequest& request, UIWebViewNavigationType type) override
    {
        // Logged before the answer is worked out, so a refused address leaves its entry too.
        log.push_back("should " + request.url + " " + std::to_string(type));
        return std::find(refused.begin(), refused.end(), request.url) == refused.end();
    }
    void webViewDidStartLoad(UIWebView* webView) override
    {
        loadingWhenStarted = webView->isLoading();
        log.push_back("start");
    }
    void webViewDidFinishLoad(UIWebView*) override { log.push_back("finish"); }
    void webViewDidFailLoadWithError(UIWebView*, const Error& error) override
    {
        log.push_back("fail " + std::to_string(error.code));
    }
    void webViewDidRefuseRequest(UIWebView*, const URLRequest& request) override { log.push_back("refuse " + request.url); }
    void webViewPageProcessDidEnd(UIWebView*) override { log.push_back("process ended"); }
    bool settled() const
    {
        // Only the last entry counts: "fail -1005" settles the log, "process ended" after it
        // unsettles it until the next load ends, so a wait for a reload must also check the log's
        // size.
        return !log.empty() && (log.back() == "finish" || log.back().starts_with("fail") || log.back().starts_with("refuse"));
    }
    // Empties the log, so settled() is false until another load ends.
    LoadCalls take() { return std::exchange(log, {}); }
};

} // namespace lumora
