#include "platform/ui/web/UIWebView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIGraphics.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/web/OffscreenPage.h"
#include "platform/ui/web/PageCopy.h"
#include "platform/ui/web/PageProcess.h"
#include "platform/ui/web/PageSilence.h"
#include "platform/ui/web/PageUnavailableNote.h"
#include "platform/ui/web/RunQueueWait.h"
#include "platform/ui/web/WarmPages.h"
#include "platform/ui/web/WebAddressPolicy.h"
#include "platform/ui/web/WebEngine.h"
#include "platform/ui/web/WebLoadError.h"
#include "platform/ui/web/WebPageInput.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

namespace lumora {

namespace {

constexpr const char* kLoadTimeout = "loadTimeout";
constexpr const char* kShowWarmPage = "showWarmPage";
constexpr const char* kAwaitEngine = "awaitEngine";
constexpr const char* kReplaceDeadPage = "replaceDeadPage";

UIWebView::PageDialogHooks& dialogHooks()
{
    static UIWebView::PageDialogHooks hooks;
    return hooks;
}

int pagePixels(CGFloat points)
{
    return std::max(1, static_cast<int>(std::lround(points * UIWebView::kPixelsPerPoint)));
}

UIWebViewNavigationType navigationType(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return UIWebViewNavigationTypeLinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return UIWebViewNavigationTypeFormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return UIWebViewNavigationTypeBackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return UIWebViewNavigationTypeReload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return UIWebViewNavigationTypeFormResubmitted;
    default: return UIWebViewNavigationTypeOther;
    }
}

// The engine writes "http://host/" for "http://host": both name the same page.
bool sameAddress(std::string_view a, std::string_view b)
{
    auto trimmed = [](std::string_view s) { return s.ends_with('/') ? s.substr(0, s.size() - 1) : s; };
    return trimmed(a) == trimmed(b);
}

// A script's result as the phone's web view gives it: text, with nothing for undefined and null.
std::string scriptResultText(JSCValue* value)
{
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return {};
    char* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// The pixels a point takes where `cr` draws (the larger of its two axes).
double drawnPixelsPerPoint(cairo_t* cr)
{
    double xx = 1, yx = 0, xy = 0, yy = 1;
    cairo_user_to_device_distance(cr, &xx, &yx);
    cairo_user_to_device_distance(cr, &xy, &yy);
    return std::max(std::hypot(xx, yx), std::hypot(xy, yy));
}

Error timedOut() { return {kURLErrorDomain, URLErrorTimedOut, {{"description", "timed out"}}}; }

} // namespace

// The scripts sent to a page view's process, and those it answered.
struct UIWebView::ScriptCount {
    uint64_t sent = 0;
    uint64_t answered = 0;
};

struct UIWebView::ScriptAnswer {
    bool done = false;
    std::string text;
    std::shared_ptr<ScriptCount> count;
    std::function<void(const std::string&)> then; // told the text, when someone waits for it
};

struct UIWebView::Page {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    bool crashed = false;
    bool hung = false;      // its process was ended for not answering
    std::shared_ptr<ScriptCount> scripts = std::make_shared<ScriptCount>();
    bool failed = false;    // the current load has reported its failure
    bool timedOut = false;  // the current load was stopped by its time-out
    int dialogDepth = 0;    // dialog hooks under way
    std::weak_ptr<PageQuestion> question; // the page's confirm, held by whoever answers it
    std::string approvedNewWindow;        // a new-window link the delegate allowed, loaded here
    PageCopy shown;                       // what the page shows, as the view draws it

    ~Page()
    {
        withdrawQuestion();
        destroyWindow();
    }

    // A page whose process ended goes on a later turn: the engine may be telling of the death
    // still, and goes on using the view after that.
    void destroyWindow()
    {
        if (!window)
            return;
        if (crashed)
            DispatchQueue::main()->async([window = window] { gtk_widget_destroy(window); });
        else
            gtk_widget_destroy(window);
        window = nullptr;
        view = nullptr;
    }

    bool waitsForDialog() const
    {
        auto asked = question.lock();
        return dialogDepth > 0 || (asked && asked->isOpen());
    }

    // The page that asked goes, or its process ended: nobody is left to hear the answer.
    void withdrawQuestion()
    {
        if (auto asked = question.lock())
            asked->withdraw();
    }
};

// The engine's signals, each with the web view it belongs to.
struct WebPageSignals {
    static std::shared_ptr<UIWebView> owner(gpointer data)
    {
        return std::static_pointer_cast<UIWebView>(static_cast<UIWebView*>(data)->weak_from_this().lock());
    }

    static URLRequest requestFor(UIWebView& web, const char* uri)
    {
        if (web.m_pendingRequest && sameAddress(web.m_pendingRequest->url, uri ? uri : ""))
            return *web.m_pendingRequest;
        return {uri ? uri : ""};
    }

    // A link to the user's files the user tapped, which the engine went nowhere with.
    static void linkRefused(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        auto web = owner(data);
        JSCValue* address = webkit_javascript_result_get_js_value(result);
        if (!web || !jsc_value_is_string(address))
            return;
        gchar* text = jsc_value_to_string(address);
        web->refuse(URLRequest{text});
        g_free(text);
    }

    static gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data)
    {
        auto web = owner(data);
        if (!web || type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string uri = address ? address : "";
        UIWebView::Page& page = *web->m_page;
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && page.approvedNewWindow == uri) {
            page.approvedNewWindow.clear();
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        const URLRequest request = requestFor(*web, uri.c_str());
        const WebAddressUse use = webAddressUse(uri);
        if (use == WebAddressUse::Refused) {
            webkit_policy_decision_ignore(decision);
            // The user hears of an address he asked for (a tapped link); what the page loads on
            // its own (a frame, a redirect of its script) is stopped without a word.
            if (webkit_navigation_action_is_user_gesture(action))
                web->refuse(URLRequest{uri});
            else
                Log::write("web view: stopped a load its page started");
            return TRUE;
        }
        auto delegate = web->delegate();
        const bool allowed = !delegate || delegate->webViewShouldStartLoadWithRequest(
                                              web.get(), request, navigationType(webkit_navigation_action_get_navigation_type(action)));
        // The delegate has acted on an app link; the engine has nothing to show for it.
        if (!allowed || use == WebAddressUse::AppLink) {
            if (web->m_pendingRequest && sameAddress(web->m_pendingRequest->url, request.url)) {
                web->m_pendingRequest.reset();
                web->loadEnded();
            }
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A link for another window opens in this one, as the phone's web view does.
            webkit_policy_decision_ignore(decision);
            page.approvedNewWindow = uri;
            webkit_web_view_load_uri(view, uri.c_str());
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
    {
        auto web = owner(data);
        if (!web)
            return;
        UIWebView::Page& page = *web->m_page;
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            page.failed = false;
            page.timedOut = false;
            web->m_request = requestFor(*web, webkit_web_view_get_uri(view));
            web->m_pendingRequest.reset();
            web->startLoadTimeout(web->m_request.timeoutInterval);
            if (auto delegate = web->delegate())
                delegate->webViewDidStartLoad(web.get());
            break;
        case WEBKIT_LOAD_COMMITTED:
            RunLoop::main().cancelPerforms(web.get(), kLoadTimeout);
            page.crashed = false;
            web->m_shownRequest = web->m_request;
            web->setNeedsDisplay();
            break;
        case WEBKIT_LOAD_FINISHED:
            RunLoop::main().cancelPerforms(web.get(), kLoadTimeout);
            if (!page.failed)
                if (auto delegate = web->delegate())
                    delegate->webViewDidFinishLoad(web.get());
            web->loadEnded();
            break;
        default:
            break;
        }
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
    {
        auto web = owner(data);
        if (!web)
            return FALSE;
        UIWebView::Page& page = *web->m_page;
        web->failLoad(page.timedOut ? timedOut() : loadError(error));
        return TRUE; // the page shown stays: no error page
    }

    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
    {
        auto web = owner(data);
        if (!web)
            return FALSE;
        UIWebView::Page& page = *web->m_page;
        const UIWebView::PageDialogHooks hooks = dialogHooks();
        const std::string message = webkit_script_dialog_get_message(dialog);
        ++page.dialogDepth;
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            if (hooks.alert)
                hooks.alert(*web, message);
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: {
            auto question = std::make_shared<PageQuestion>(dialog);
            page.question = question;
            if (hooks.confirm)
                hooks.confirm(*web, std::move(question));
            break; // a question nobody kept has been answered "no"
        }
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            if (hooks.prompt) {
                const char* defaultText = webkit_script_dialog_prompt_get_default_text(dialog);
                webkit_script_dialog_prompt_set_text(dialog, hooks.prompt(*web, message, defaultText ? defaultText : "").c_str());
            }
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
            break;
        }
        --page.dialogDepth;
        return TRUE;
    }

    static void responsivenessChanged(WebKitWebView*, GParamSpec*, gpointer data)
    {
        if (auto web = owner(data))
            web->watchForHang();
    }

    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
    {
        auto web = owner(data);
        if (!web)
            return;
        const bool hung = std::exchange(web->m_page->hung, false);
        // What the page showed, or was loading: what comes back.
        const URLRequest lost = web->m_pendingRequest.value_or(web->m_request);
        web->m_page->crashed = true;
        web->m_page->dialogDepth = 0;
        web->m_page->withdrawQuestion();
        web->setNeedsDisplay();
        web->failLoad({kURLErrorDomain, URLErrorNetworkConnectionLost, {{"description", "the page's process ended"}}});
        if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API || hung)
            web->pageProcessEnded(lost, reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
    }

    static gboolean damaged(GtkWidget*, GdkEvent* event, gpointer data)
    {
        auto web = owner(data);
        if (!web)
            return FALSE;
        web->m_page->shown.damage(event->expose.area);
        web->setNeedsDisplay();
        return FALSE;
    }

    static void scriptFinished(GObject* view, GAsyncResult* result, gpointer data)
    {
        using Answer = std::shared_ptr<UIWebView::ScriptAnswer>;
        std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        (*answer)->text = scriptResultText(value);
        (*answer)->done = true;
        ++(*answer)->count->answered;
        if (auto then = std::move((*answer)->then))
            then((*answer)->text);
        if (value)
            g_object_unref(value);
        if (error)
            g_error_free(error);
    }
};

UIWebView::UIWebView(const CGRect& frame)
    : UIView(frame),
      m_unansweredScripts(std::make_unique<PageSilence>(
          kHangPatience, [this] { return pageOwesAnswers(); },
          [this] { return m_page ? m_page->scripts->answered : 0; }, [this] { return pageProcess(); },
          [this] { endHungPage(*m_unansweredScripts); }, RunQueueWait::forWebViews())),
      m_engineFindsSilent(std::make_unique<PageSilence>(
          kHangPatience, [this] { return !engineSaysPageAnswers(); }, nullptr, [this] { return pageProcess(); },
          [this] { endHungPage(*m_engineFindsSilent); }, RunQueueWait::forWebViews()))
{
    if (WebEngine::isStarted())
        pageCame(true);
    else
        awaitEngine();
}

// From the turn after the view's making, when its owner holds it.
void UIWebView::awaitEngine()
{
    m_awaitsEngine = m_holdsScripts = true;
    RunLoop::main().performAfter(seconds(0), this, kAwaitEngine, [this] {
        std::weak_ptr<UIView> weak = weak_from_this();
        WebEngine::startSoon([weak](bool started) {
            if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
                self->pageCame(started);
        });
    });
}

void UIWebView::pageCame(bool engineStarted)
{
    m_awaitsEngine = false;
    if (engineStarted)
        m_page = std::make_unique<Page>();
    if (auto load = std::exchange(m_loadBeforePage, nullptr))
        load();
    else
        loadEnded();
}

WebKitWebView* UIWebView::shownView() const { return m_page ? m_page->view : nullptr; }

// Made at the first load of the view's own, so that a view showing a page loaded ahead never
// starts a web process of its own only to end it.
WebKitWebView* UIWebView::pageView()
{
    if (m_page && !m_page->view) {
        const OffscreenPage page =
            OffscreenPage::create(kPixelsPerPoint, pagePixels(bounds().width()), pagePixels(bounds().height()));
        m_page->window = page.window;
        m_page->view = page.view;
        connectPage();
        setNeedsDisplay();
    }
    return shownView();
}

void UIWebView::connectPage()
{
    g_signal_connect(webkit_web_view_get_user_content_manager(m_page->view),
                     (std::string("script-message-received::") + WebEngine::kRefusedLinkMessage).c_str(),
                     G_CALLBACK(WebPageSignals::linkRefused), this);
    g_signal_connect(m_page->view, "decide-policy", G_CALLBACK(WebPageSignals::decidePolicy), this);
    g_signal_connect(m_page->view, "load-changed", G_CALLBACK(WebPageSignals::loadChanged), this);
    g_signal_connect(m_page->view, "load-failed", G_CALLBACK(WebPageSignals::loadFailed), this);
    g_signal_connect(m_page->view, "script-dialog", G_CALLBACK(WebPageSignals::scriptDialog), this);
    g_signal_connect(m_page->view, "web-process-terminated", G_CALLBACK(WebPageSignals::processTerminated), this);
    g_signal_connect(m_page->view, "notify::is-web-process-responsive", G_CALLBACK(WebPageSignals::responsivenessChanged),
                     this);
    g_signal_connect(m_page->window, "damage-event", G_CALLBACK(WebPageSignals::damaged), this);
    stopWatchingForHang();
    watchForHang(); // a page loaded ahead may have stopped answering already
}

void UIWebView::disconnectPage()
{
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_page->view), this);
    g_signal_handlers_disconnect_by_data(m_page->view, this);
    g_signal_handlers_disconnect_by_data(m_page->window, this);
}

UIWebView::~UIWebView()
{
    RunLoop::main().cancelPerforms(this);
    if (shownView())
        disconnectPage();
}

void UIWebView::setPageDialogHooks(PageDialogHooks hooks)
{
    dialogHooks() = std::move(hooks);
}

void UIWebView::loadRequest(const URLRequest& request)
{
    RunLoop::main().cancelPerforms(this, kShowWarmPage);
    // The engine runs a javascript: address in the page shown without asking whether to navigate.
    if (webAddressUse(request.url) == WebAddressUse::Refused) {
        refuseLater(request);
        return;
    }
    m_html.reset();
    if (m_replacesDeadPage) {
        m_lostRequest = request;
        return;
    }
    dropUnavailableNote();
    m_pendingRequest = request;
    if (m_awaitsEngine) {
        m_loadBeforePage = [this, request] { loadRequest(request); };
        return;
    }
    if (!m_page) {
        failWithoutEngine();
        return;
    }
    // Only a view that has shown nothing yet takes a page loaded ahead: it has no history to keep.
    if (m_shownRequest.url.empty() && !isLoading() && WarmPages::waits(request.url)) {
        std::weak_ptr<UIView> weak = weak_from_this();
        RunLoop::main().performAfter(seconds(0), this, kShowWarmPage, [weak, request] {
            if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
                self->showWarmPage(request);
        });
        return;
    }
    startLoad(request);
}

void UIWebView::startLoad(const URLRequest& request)
{
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    webkit_web_view_load_request(pageView(), uriRequest);
    g_object_unref(uriRequest);
    startLoadTimeout(request.timeoutInterval);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    RunLoop::main().cancelPerforms(this, kShowWarmPage);
    const std::string base = baseURL.empty() ? "about:blank" : baseURL;
    if (webAddressUse(base) != WebAddressUse::Page) {
        refuseLater(URLRequest{base});
        return;
    }
    m_html = HTMLPage{html, baseURL};
    if (m_replacesDeadPage) {
        m_lostRequest = URLRequest{base};
        return;
    }
    dropUnavailableNote();
    m_pendingRequest = URLRequest{base};
    if (m_awaitsEngine) {
        m_loadBeforePage = [this, html, baseURL] { loadHTMLString(html, baseURL); };
        return;
    }
    if (!m_page) {
        failWithoutEngine();
        return;
    }
    webkit_web_view_load_html(pageView(), html.c_str(), base.c_str());
}

// On the turn after the request, as a load would: the delegate is asked, then the page shows.
// The delegate hears of the load's start and end as for a load of its own: at once for what
// the page has been through already, from the engine for the rest. A page that failed ahead,
// or went, leaves the view to load on its own.
void UIWebView::showWarmPage(const URLRequest& request)
{
    auto warm = WarmPages::take(request.url);
    if (!warm) {
        startLoad(request);
        return;
    }
    if (auto delegate = m_delegate.lock();
        delegate && !delegate->webViewShouldStartLoadWithRequest(this, request, UIWebViewNavigationTypeOther)) {
        warm->page.destroy();
        m_pendingRequest.reset();
        loadEnded();
        return;
    }
    if (shownView()) {
        disconnectPage();
        m_page->withdrawQuestion();
        m_page->destroyWindow();
    }
    m_page->crashed = false;
    m_page->window = warm->page.window;
    m_page->view = warm->page.view;
    connectPage();
    resizePage();
    setNeedsDisplay();
    if (!warm->started) { // the engine's start names the request still pending
        startLoadTimeout(request.timeoutInterval);
        return;
    }
    m_request = m_shownRequest = request;
    m_pendingRequest.reset();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(this);
    if (warm->loaded) {
        if (auto delegate = m_delegate.lock())
            delegate->webViewDidFinishLoad(this);
        loadEnded();
    } else {
        startLoadTimeout(request.timeoutInterval);
    }
}

void UIWebView::refuse(const URLRequest& request)
{
    if (m_pendingRequest && sameAddress(m_pendingRequest->url, request.url)) {
        m_pendingRequest.reset();
        loadEnded();
    }
    Log::write("web view: refused to open " + request.url);
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidRefuseRequest(this, request);
}

// On the turn after the request, as the answer to a load would come.
void UIWebView::refuseLater(const URLRequest& request)
{
    std::weak_ptr<UIView> weak = weak_from_this();
    RunLoop::main().performAfter(seconds(0), this, "refuse", [weak, request] {
        if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
            self->refuse(request);
    });
}

void UIWebView::failWithoutEngine()
{
    std::weak_ptr<UIView> weak = weak_from_this();
    RunLoop::main().performAfter(seconds(0), this, "noEngine", [weak] {
        if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
            self->failLoad({kURLErrorDomain, URLErrorCannotConnectToHost, {{"description", "no display for web pages"}}});
    });
}

void UIWebView::reload()
{
    if (m_unavailableNote)
        tryAgain();
    else if (m_replacesDeadPage)
        return; // the page comes back on an idle pass
    else if (auto* view = shownView())
        webkit_web_view_reload(view);
}

void UIWebView::pageProcessEnded(const URLRequest& lost, bool overMemoryLimit)
{
    m_lostRequest = lost;
    const bool loadAgain =
        WebEngine::processEnded("the web process of " + (lost.url.empty() ? "an empty page" : lost.url), overMemoryLimit);
    m_replacesDeadPage = true; // a load the delegate asks for now takes the lost page's place
    if (auto delegate = m_delegate.lock())
        delegate->webViewPageProcessDidEnd(this);
    replaceDeadPageWhenIdle(loadAgain);
}

// Making a page again costs a view and a process: pages that died together, or come back together,
// do so one an idle pass, a frame drawn between.
void UIWebView::replaceDeadPageWhenIdle(bool loadAgain)
{
    m_replacesDeadPage = true;
    std::weak_ptr<UIView> weak = weak_from_this();
    RunLoop::main().cancelPerforms(this, kReplaceDeadPage);
    RunLoop::main().performWhenIdle(this, kReplaceDeadPage, [weak, loadAgain] {
        if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
            self->replaceDeadPage(loadAgain);
    });
}

void UIWebView::replaceDeadPage(bool loadAgain)
{
    m_replacesDeadPage = false;
    if (m_page && m_page->crashed && m_page->view) {
        disconnectPage();
        m_page->crashed = false;
        m_page->destroyWindow();
    }
    if (loadAgain)
        loadLostPageAgain();
    else
        sayPageUnavailable();
}

void UIWebView::loadLostPageAgain()
{
    if (m_lostRequest.url.empty())
        return; // nothing had been asked for
    Log::write("web view: loading " + m_lostRequest.url + " again");
    if (m_html && sameAddress(m_html->baseURL.empty() ? "about:blank" : m_html->baseURL, m_lostRequest.url))
        loadHTMLString(m_html->html, m_html->baseURL);
    else
        loadRequest(m_lostRequest);
}

// Until tapped, or until the engine replaces dead processes again.
void UIWebView::sayPageUnavailable()
{
    Log::write("web view: " + m_lostRequest.url +
               " is not loaded again until tapped, or until dead processes are replaced again");
    dropUnavailableNote();
    std::weak_ptr<UIView> weak = weak_from_this();
    m_unavailableNote = PageUnavailableNote::show(*this, m_unavailableText, [weak] {
        if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
            self->tryAgain();
    });
    NotificationCenter::defaultCenter().addObserver<UIWebView>(
        std::static_pointer_cast<UIWebView>(shared_from_this()),
        [](UIWebView& self, const Notification&) { self.replaceDeadPageWhenIdle(true); },
        WebEngine::kReplacesDeadProcessesAgainNotification);
}

void UIWebView::dropUnavailableNote()
{
    if (auto note = std::exchange(m_unavailableNote, nullptr)) {
        note->removeFromSuperview();
        NotificationCenter::defaultCenter().removeObserver(this, WebEngine::kReplacesDeadProcessesAgainNotification);
    }
}

void UIWebView::tryAgain()
{
    WebEngine::replaceDeadProcessesAgain();
    loadLostPageAgain();
}

void UIWebView::stopLoading()
{
    RunLoop::main().cancelPerforms(this, kShowWarmPage);
    m_loadBeforePage = nullptr;
    if (auto* view = shownView())
        webkit_web_view_stop_loading(view);
}

bool UIWebView::canGoBack() const { return shownView() && webkit_web_view_can_go_back(shownView()); }

bool UIWebView::canGoForward() const { return shownView() && webkit_web_view_can_go_forward(shownView()); }

void UIWebView::goBack()
{
    if (canGoBack())
        webkit_web_view_go_back(m_page->view);
}

void UIWebView::goForward()
{
    if (canGoForward())
        webkit_web_view_go_forward(m_page->view);
}

bool UIWebView::isLoading() const { return shownView() && webkit_web_view_is_loading(shownView()); }

void UIWebView::startLoadTimeout(double timeout)
{
    RunLoop::main().cancelPerforms(this, kLoadTimeout);
    if (timeout <= 0)
        return;
    std::weak_ptr<UIView> weak = weak_from_this();
    RunLoop::main().performAfter(seconds(timeout), this, kLoadTimeout, [weak] {
        auto self = std::static_pointer_cast<UIWebView>(weak.lock());
        if (!self || !self->m_page)
            return;
        // Asked for and never started: the page's process has not answered. The engine would
        // not tell of its failure either; the request stays, to be loaded should it die.
        const bool neverStarted = self->m_pendingRequest.has_value();
        if (!self->isLoading() && !neverStarted)
            return;
        self->m_page->timedOut = true;
        self->stopLoading();
        if (neverStarted)
            self->failLoad(timedOut());
    });
}

void UIWebView::failLoad(const Error& error)
{
    RunLoop::main().cancelPerforms(this, kLoadTimeout);
    if (m_page)
        m_page->failed = true;
    m_request = m_shownRequest;
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFailLoadWithError(this, error);
    loadEnded();
}

void UIWebView::loadEnded()
{
    if (m_awaitsEngine)
        return; // the page asked for is still to come
    m_holdsScripts = false;
    for (const auto& script : std::exchange(m_heldScripts, {}))
        evaluateJavaScript(script);
    if (pageOwesAnswers()) // scripts sent while it loaded
        m_unansweredScripts->keepCounting();
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    if (!shownView() || m_page->crashed)
        return {};
    auto answer = sendScript(script);
    // The page is blocked in its own dialog, or comes to be in one the script raised (a question
    // answered later): the script goes on after it, nobody waits for it here. The view is asked
    // about meanwhile, so it stays.
    auto keep = weak_from_this().lock();
    RunLoop::main().runUntil([&] { return answer->done || m_page->waitsForDialog(); }, kScriptTimeout);
    return answer->text;
}

void UIWebView::evaluateJavaScript(const std::string& script)
{
    if (m_holdsScripts)
        m_heldScripts.push_back(script);
    else if (shownView() && !m_page->crashed)
        sendScript(script);
}

void UIWebView::evaluateJavaScript(const std::string& script, std::function<void(const std::string& result)> done)
{
    if (!shownView() || m_page->crashed) {
        DispatchQueue::main()->async([done = std::move(done)] { done({}); });
        return;
    }
    sendScript(script)->then = std::move(done);
}

std::shared_ptr<UIWebView::ScriptAnswer> UIWebView::sendScript(const std::string& script)
{
    auto answer = std::make_shared<ScriptAnswer>(ScriptAnswer{.count = m_page->scripts});
    ++m_page->scripts->sent;
    webkit_web_view_evaluate_javascript(m_page->view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, WebPageSignals::scriptFinished,
                                        new std::shared_ptr<ScriptAnswer>(answer));
    m_unansweredScripts->keepCounting();
    return answer;
}

void UIWebView::terminateWebProcess()
{
    if (auto* view = shownView())
        webkit_web_view_terminate_web_process(view);
}

bool UIWebView::pageOwesAnswers() const
{
    // A page still loading answers once its process has done so: one started for it just now (as
    // after a death) may take many seconds over it on a busy machine. A process that does not
    // answer the engine meanwhile is ended all the same (engineSaysPageAnswers).
    auto* view = shownView();
    return view && !m_page->crashed && !isLoading() &&
           m_page->scripts->answered < m_page->scripts->sent;
}

pid_t UIWebView::pageProcess() const { return shownView() ? PageProcess::of(shownView()) : 0; }

bool UIWebView::engineSaysPageAnswers() const
{
    auto* view = shownView();
    return !view || m_page->crashed || webkit_web_view_get_is_web_process_responsive(view);
}

void UIWebView::watchForHang()
{
    if (engineSaysPageAnswers()) {
        m_engineFindsSilent->stop();
        return;
    }
    Log::write("web view: the engine finds the web process of " + m_pendingRequest.value_or(m_request).url +
               " not answering");
    m_engineFindsSilent->start();
}

void UIWebView::stopWatchingForHang()
{
    m_unansweredScripts->stop();
    m_engineFindsSilent->stop();
    m_page->scripts = std::make_shared<ScriptCount>();
}

void UIWebView::endHungPage(PageSilence& silence)
{
    // Its process waits for the user's answer to its dialog, not stuck: asked again later.
    if (m_page->waitsForDialog()) {
        silence.start();
        return;
    }
    Log::write("web view: the web process of " + m_pendingRequest.value_or(m_request).url + " stopped answering");
    m_page->hung = true;
    webkit_web_view_terminate_web_process(m_page->view);
}

void UIWebView::setFrame(const CGRect& frame)
{
    UIView::setFrame(frame);
    resizePage();
}

void UIWebView::setBounds(const CGRect& bounds)
{
    UIView::setBounds(bounds);
    resizePage();
}

void UIWebView::resizePage()
{
    if (!shownView())
        return;
    OffscreenPage{m_page->window, m_page->view}.resize(pagePixels(bounds().width()), pagePixels(bounds().height()));
}

void UIWebView::drawRect(const CGRect&)
{
    cairo_t* cr = UIGraphicsGetCurrentContext();
    const CGRect b = bounds();
    cairo_save(cr);
    cairo_rectangle(cr, b.origin.x, b.origin.y, b.width(), b.height());
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double pixels = drawnPixelsPerPoint(cr);
    if (cairo_surface_t* shown = shownPage(pixels)) {
        cairo_translate(cr, b.origin.x, b.origin.y);
        cairo_scale(cr, 1 / pixels, 1 / pixels);
        cairo_set_source_surface(cr, shown, 0, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

cairo_surface_t* UIWebView::shownPage(double pixelsPerPoint)
{
    if (!shownView() || m_page->crashed)
        return nullptr;
    GtkWidget* window = m_page->window;
    return m_page->shown.update(gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window)),
                                gtk_widget_get_allocated_width(window), gtk_widget_get_allocated_height(window),
                                pixelsPerPoint / kPixelsPerPoint);
}

CGPoint UIWebView::touchPoint(const UITouchSet& touches) const
{
    if (touches.empty())
        return CGPointMake(0, 0);
    const CGPoint p = (*touches.begin())->locationInView(this);
    return CGPointMake((p.x - bounds().origin.x) * kPixelsPerPoint, (p.y - bounds().origin.y) * kPixelsPerPoint);
}

void UIWebView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (auto* view = shownView())
        WebPageInput::pointer(GTK_WIDGET(view), WebPageInput::Press, touchPoint(touches));
}

void UIWebView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    if (auto* view = shownView())
        WebPageInput::pointer(GTK_WIDGET(view), WebPageInput::Drag, touchPoint(touches));
}

void UIWebView::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    if (auto* view = shownView())
        WebPageInput::pointer(GTK_WIDGET(view), WebPageInput::Release, touchPoint(touches));
}

void UIWebView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    touchesEnded(touches, event);
}

bool UIWebView::scrollWheel(CGPoint point, CGFloat dx, CGFloat dy)
{
    if (!shownView())
        return false;
    WebPageInput::wheel(GTK_WIDGET(shownView()),
                        CGPointMake((point.x - bounds().origin.x) * kPixelsPerPoint, (point.y - bounds().origin.y) * kPixelsPerPoint),
                        dx, dy);
    return true;
}

} // namespace lumora
