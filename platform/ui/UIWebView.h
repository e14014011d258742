#pragma once
#include "platform/ui/UIView.h"
#include "platform/ui/UIWebViewDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// A web page without an engine: it goes through the load sequence on the run loop (should
// start, then started on the next turn, then finished or failed on the one after), keeps the
// history, records the scripts it is asked to run and answers `document.title` from the page's
// <title>. Pages come from the content provider (an empty page without one); the stand-in page
// raises its script dialogs through pageRun..., which reach the hooks shared by all web views.
class UIWebView : public UIView {
public:
    // What loading a request gives: the page's HTML, or the failure.
    struct Page {
        std::string html;
        std::optional<Error> error;
    };
    using ContentProvider = std::function<Page(const URLRequest&)>;

    // The script dialogs of every web view's page; a missing hook answers as a dismissed dialog.
    struct PageDialogHooks {
        std::function<void(UIWebView&, const std::string& message)> alert;
        std::function<std::string(UIWebView&, const std::string& prompt, const std::string& defaultText)> prompt;
        std::function<bool(UIWebView&, const std::string& message)> confirm;
    };

    UIWebView() : UIWebView(CGRectZero) {}
    explicit UIWebView(const CGRect& frame);
    ~UIWebView() override;

    static void setContentProvider(ContentProvider provider);
    static void setPageDialogHooks(PageDialogHooks hooks);

    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadRequest(const URLRequest& request);
    // The request of an HTML string is its base address, or about:blank without one.
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // The page follows a link, as a tap on it would.
    void followLink(const std::string& url);
    void reload();
    void stopLoading();
    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index + 1 < static_cast<int>(m_history.size()); }
    void goBack();
    void goForward();

    bool isLoading() const { return m_loading; }
    // The request shown, or being loaded.
    const URLRequest& request() const { return m_request; }
    const std::string& pageHTML() const { return m_html; }

    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }

    // The page's side of the script dialogs. A prompt answers null when nobody answers it.
    void pageRunAlert(const std::string& message);
    std::optional<std::string> pageRunPrompt(const std::string& prompt, const std::string& defaultText = {});
    bool pageRunConfirm(const std::string& message);

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool suppressesIncrementalRendering() const { return m_suppressesIncrementalRendering; }
    void setSuppressesIncrementalRendering(bool suppresses) { m_suppressesIncrementalRendering = suppresses; }

private:
    struct Entry {
        URLRequest request;
        std::optional<std::string> html;  // set for a loaded string; a request asks the provider
    };
    // Starts a load of `entry`; `historyIndex` is the entry it shows, or -1 for a new one.
    void navigate(Entry entry, UIWebViewNavigationType type, int historyIndex);
    void start(Entry entry, UIWebViewNavigationType type, int historyIndex);
    void finish(Entry entry, int historyIndex);
    std::string title() const;

    std::weak_ptr<UIWebViewDelegate> m_delegate;
    std::vector<Entry> m_history;
    int m_index = -1;
    URLRequest m_request;
    std::string m_html;
    bool m_loading = false;
    std::vector<std::string> m_scripts;
    bool m_scalesPageToFit = false;
    bool m_suppressesIncrementalRendering = false;
};

} // namespace lumora
