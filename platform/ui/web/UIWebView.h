#pragma once
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/web/PageQuestion.h"
#include "platform/ui/web/UIWebViewDelegate.h"

#include <functional>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _WebKitWebView WebKitWebView;

namespace lumora {

class PageSilence;

// A web page on the WebKit engine. The page lives in an offscreen GTK window of the view's
// frame, served by the main run loop; the renderer draws what it shows like any other view,
// and touches and the wheel reach it as the pointer's clicks, drags and scrolls. Loads tell the
// delegate should-start, started, then finished or failed; the page's script dialogs go to the
// hooks shared by all web views, with the web view that raised them. A view made before the
// engine has started is blank until the engine's start, in the background, gives it its page:
// then it loads what it was asked to meanwhile, and runs the scripts it was handed, in order,
// once that load has ended. A page whose process ends by itself (a crash, the system's memory
// killer), or is ended for not answering (kHangPatience), is loaded again on an idle pass of the
// loop, in a new process (pages that died together come back one a pass, a frame apart): the
// delegate hears webViewPageProcessDidEnd, then that load as any other. Once the engine no longer
// replaces dead processes (they keep ending: WebEngine::processEnded) the view says so in the
// page's place instead, and a tap there loads it again, as does the engine's replacing them again.
class UIWebView : public UIView {
public:
    // The script dialogs of every web view's page; a missing hook answers as a dismissed dialog.
    // An alert and a prompt are answered when their hook returns; a confirm when its question
    // is answered, at any later time: the page's script waits, the program runs on.
    struct PageDialogHooks {
        std::function<void(UIWebView&, const std::string& message)> alert;
        std::function<std::string(UIWebView&, const std::string& prompt, const std::string& defaultText)> prompt;
        std::function<void(UIWebView&, std::shared_ptr<PageQuestion> question)> confirm;
    };

    // Page pixels per point: pages are laid out in points and drawn at the screen's scale.
    static constexpr double kPixelsPerPoint = 2;
    // The longest wait for a script's result; a page stuck in a loop answers empty after it.
    static constexpr auto kScriptTimeout = std::chrono::seconds(3);
    // A page whose process has not answered a script for this long, or that the engine found not
    // answering and still does not this much later, is ended and loaded again in a new process as
    // after a death (a hung process counts as one); a page waiting for its dialog's answer is not.
    // Only time the program itself was free to hear the page, and the page's process was not
    // waiting for a core, counts (PageSilence).
    static constexpr auto kHangPatience = std::chrono::seconds(4);

    // Said in the page's place while it cannot be shown.
    static constexpr const char* kPageUnavailableText = "页面暂时无法显示，轻点重新载入";

    UIWebView() : UIWebView(CGRectZero) {}
    explicit UIWebView(const CGRect& frame);
    ~UIWebView() override;

    static void setPageDialogHooks(PageDialogHooks hooks);

    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // A request that has not had its first answer within its time-out fails with URLErrorTimedOut.
    // An address that is no page (WebAddressPolicy) is not loaded: on the next turn the delegate
    // hears that it was refused, and so for a link naming one that the user taps. The page's own
    // loads of one (its frames', its scripts') are stopped without a word.
    void loadRequest(const URLRequest& request);
    // The request of an HTML string is its base address, or about:blank without one.
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    // Loads the page shown again; after its process ended, in a new one.
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();

    bool isLoading() const;
    // The request shown, or being loaded.
    const URLRequest& request() const { return m_request; }

    // Runs the script in the page and gives its result as text (empty for undefined, null, an
    // error or no answer in time, or before the view has loaded anything). While the page waits for one of its dialogs (from inside its
    // hook, or with its question unanswered, or one the script itself raised) the script runs on
    // once the dialog has been answered, and the answer here is empty at once.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // Hands the script to the page without waiting for it: scripts run in the order given, and
    // a caller that needs no result (a message for the page) does not wait a round trip each.
    // Before the view has loaded anything there is no page to run them in.
    void evaluateJavaScript(const std::string& script);
    // Runs the script in the page as stringByEvaluatingJavaScriptFromString does, without waiting
    // for it: `done` hears its result on a later turn, once the page has run it (on the next,
    // empty, when there is no page to run it in).
    void evaluateJavaScript(const std::string& script, std::function<void(const std::string& result)> done);

    // The page's scroll settings (bounces, indicators).
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool suppressesIncrementalRendering() const { return m_suppressesIncrementalRendering; }
    void setSuppressesIncrementalRendering(bool suppresses) { m_suppressesIncrementalRendering = suppresses; }

    // Ends the page's process on purpose: unlike after a crash, the view shows an empty page
    // until reloaded.
    void terminateWebProcess();
    // What the view says in the page's place while it cannot show it (kPageUnavailableText).
    void setUnavailableText(std::string text) { m_unavailableText = std::move(text); }
    bool saysPageUnavailable() const { return m_unavailableNote != nullptr; }
    // False until the engine has started, and for good when it could not (no display): loads
    // then fail on the next turn.
    bool hasEngine() const { return m_page != nullptr; }

    void setFrame(const CGRect& frame) override;
    void setBounds(const CGRect& bounds) override;
    void drawRect(const CGRect& rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    bool scrollWheel(CGPoint point, CGFloat dx, CGFloat dy) override;

private:
    friend struct WebPageSignals;
    struct Page;
    struct ScriptCount;
    struct ScriptAnswer;

    void awaitEngine();
    void pageCame(bool engineStarted);
    // The page's view; null while the view has shown nothing (no load of its own yet, nor a page
    // loaded ahead), or without an engine.
    WebKitWebView* shownView() const;
    // The same, made for a load of the view's own when there is none yet.
    WebKitWebView* pageView();
    void connectPage();
    void disconnectPage();
    void startLoad(const URLRequest& request);
    void showWarmPage(const URLRequest& request);
    void resizePage();
    void startLoadTimeout(double seconds);
    void failLoad(const Error& error);
    // An address the web view does not open (WebAddressPolicy): the delegate hears of it.
    void refuse(const URLRequest& request);
    void refuseLater(const URLRequest& request);
    void failWithoutEngine();
    // The load asked for has ended (shown, failed or refused): the scripts held for its page run.
    void loadEnded();
    // The page's process ended by itself while it showed or loaded `lost`.
    void pageProcessEnded(const URLRequest& lost, bool overMemoryLimit);
    // Whether the page owes answers to scripts sent to it, counted against it as silence.
    bool pageOwesAnswers() const;
    // The process of the page shown, as far as it is known (PageProcess); 0 otherwise.
    pid_t pageProcess() const;
    // Whether the engine finds the page's process answering; a view without a live page has
    // nothing to answer.
    bool engineSaysPageAnswers() const;
    // Ends the page's process once the engine has found it not answering for kHangPatience.
    void watchForHang();
    // A new page view: what was awaited of the one before counts no more.
    void stopWatchingForHang();
    // The page kept silent too long (`silence` says how): ended, unless it waits for its dialog.
    void endHungPage(PageSilence& silence);
    // Hands the script to the page, its answer awaited.
    std::shared_ptr<ScriptAnswer> sendScript(const std::string& script);
    // Loads asked for until then take the lost page's place.
    void replaceDeadPageWhenIdle(bool loadAgain);
    // On an idle pass after the death: the dead page goes, and the lost one is loaded again or said
    // to be unavailable.
    void replaceDeadPage(bool loadAgain);
    void loadLostPageAgain();
    void sayPageUnavailable();
    void tryAgain();
    void dropUnavailableNote();
    CGPoint touchPoint(const UITouchSet& touches) const;
    // The page as the view draws it at `pixelsPerPoint`; null for an empty view (no engine, or
    // its process ended).
    cairo_surface_t* shownPage(double pixelsPerPoint);

    std::unique_ptr<Page> m_page;
    std::weak_ptr<UIWebViewDelegate> m_delegate;
    URLRequest m_request;          // the page shown or being loaded
    URLRequest m_shownRequest;     // the page shown
    std::optional<URLRequest> m_pendingRequest; // asked for, not started yet
    bool m_awaitsEngine = false;             // its start is under way: the page is to come
    std::function<void()> m_loadBeforePage;  // the last load asked for meanwhile
    // Scripts for the page asked for, in order: held from before the page came until its load ends.
    bool m_holdsScripts = false;
    std::vector<std::string> m_heldScripts;
    // The HTML of the last loadHTMLString, so that the page loaded again after its process ended
    // is the same page.
    struct HTMLPage {
        std::string html;
        std::string baseURL;
    };
    std::optional<HTMLPage> m_html;
    // The page whose process ended, loaded again (or said to be unavailable) once the dead page
    // has gone; a load asked for meanwhile takes its place.
    URLRequest m_lostRequest;
    bool m_replacesDeadPage = false;
    std::string m_unavailableText = kPageUnavailableText;
    std::shared_ptr<UIView> m_unavailableNote;
    // The page's process not answering the scripts sent to it, and found not answering by the engine.
    std::unique_ptr<PageSilence> m_unansweredScripts;
    std::unique_ptr<PageSilence> m_engineFindsSilent;
    std::shared_ptr<UIScrollView> m_scrollView = std::make_shared<UIScrollView>();
    bool m_scalesPageToFit = false;
    bool m_suppressesIncrementalRendering = false;
};

} // namespace lumora
