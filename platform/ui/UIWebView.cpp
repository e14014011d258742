/*
 * Plays a page load as steps on the run loop. navigate cancels what is pending and queues start,
 * which asks the delegate and queues finish, which gets the page and reports the result. The
 * target history index travels with the load, and m_index, m_history and m_html change only when
 * finish succeeds, so a refused or failed load leaves the shown page in place. The content
 * provider and dialog hooks are statics shared by the web views.
 */
#include "platform/ui/UIWebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextTrim.h"

#include <algorithm>
#include <cctype>

namespace lumora {

namespace {

UIWebView::ContentProvider& contentProvider()
{
    static UIWebView::ContentProvider provider;
    return provider;
}

UIWebView::PageDialogHooks& dialogHooks()
{
    static UIWebView::PageDialogHooks hooks;
    return hooks;
}

// The result has the same length as the input, which lets title() use offsets found here in the
// original text. The cast to unsigned char matters because std::tolower is undefined for negative
// values.
std::string lowercasedAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

UIWebView::UIWebView(const CGRect& frame) : UIView(frame) {}

UIWebView::~UIWebView()
{
    RunLoop::main().cancelPerforms(this);
}

void UIWebView::setContentProvider(ContentProvider provider)
{
    contentProvider() = std::move(provider);
}

void UIWebView::setPageDialogHooks(PageDialogHooks hooks)
{
    dialogHooks() = std::move(hooks);
}

void UIWebView::loadRequest(const URLRequest& request)
{
    navigate({request, std::nullopt}, UIWebViewNavigationTypeOther, -1);
}

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    // A set `html` makes finish use this text instead of asking the provider, even when the text
    // is empty.
    navigate({{baseURL.empty() ? "about:blank" : baseURL}, html}, UIWebViewNavigationTypeOther, -1);
}

void UIWebView::followLink(const std::string& url)
{
    navigate({{url}, std::nullopt}, UIWebViewNavigationTypeLinkClicked, -1);
}

void UIWebView::reload()
{
    if (m_index >= 0)
        navigate(m_history[m_index], UIWebViewNavigationTypeReload, m_index);
}

void UIWebView::goBack()
{
    // m_index doesn't move until finish. With three entries and index 2, two quick calls both aim
    // at entry 1, the second load replacing the first.
    if (canGoBack())
        navigate(m_history[m_index - 1], UIWebViewNavigationTypeBackForward, m_index - 1);
}

void UIWebView::goForward()
{
    if (canGoForward())
        navigate(m_history[m_index + 1], UIWebViewNavigationTypeBackForward, m_index + 1);
}

void UIWebView::stopLoading()
{
    RunLoop::main().cancelPerforms(this);
    m_loading = false;
    // Goes back to the request of the page still shown, or to an empty one before the first page.
    m_request = m_index >= 0 ? m_history[m_index].request : URLRequest{};
}

void UIWebView::navigate(Entry entry, UIWebViewNavigationType type, int historyIndex)
{
    // A new load replaces one still pending, as a page does.
    stopLoading();
    // The queued steps hold the view weakly, so a pending load doesn't keep it alive. The view has
    // to be owned by a shared_ptr, or the weak pointer is empty and the load does nothing.
    std::weak_ptr<UIView> weak = weak_from_this();
    RunLoop::main().performAfter(seconds(0), this, "startLoad", [weak, entry, type, historyIndex] {
        if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
            self->start(entry, type, historyIndex);
    });
}

void UIWebView::start(Entry entry, UIWebViewNavigationType type, int historyIndex)
{
    auto delegate = m_delegate.lock();
    if (delegate && !delegate->webViewShouldStartLoadWithRequest(this, entry.request, type))
        return;
    m_loading = true;
    m_request = entry.request;
    std::weak_ptr<UIView> weak = weak_from_this();
    // Queued before the delegate hears of the start, so a stopLoading or new load from
    // webViewDidStartLoad finds this step and cancels it.
    RunLoop::main().performAfter(seconds(0), this, "finishLoad", [weak, entry, historyIndex] {
        if (auto self = std::static_pointer_cast<UIWebView>(weak.lock()))
            self->finish(entry, historyIndex);
    });
    if (delegate)
        delegate->webViewDidStartLoad(this);
}

void UIWebView::finish(Entry entry, int historyIndex)
{
    // With neither a string nor a provider, the page stays empty and still counts as a successful
    // load.
    Page page;
    if (entry.html)
        page.html = *entry.html;
    else if (contentProvider())
        page = contentProvider()(entry.request);
    m_loading = false;
    auto delegate = m_delegate.lock();
    if (page.error) {
        m_request = m_index >= 0 ? m_history[m_index].request : URLRequest{};
        if (delegate)
            delegate->webViewDidFailLoadWithError(this, *page.error);
        return;
    }
    m_html = page.html;
    // A new page drops the entries ahead of the current one. With A, B, C and index 1, loading D
    // resizes to 2 and gives A, B, D with index 2. On the first load index -1 resizes to 0.
    if (historyIndex < 0) {
        m_history.resize(m_index + 1);
        m_history.push_back(std::move(entry));
        m_index = static_cast<int>(m_history.size()) - 1;
    } else {
        m_index = historyIndex;
    }
    if (delegate)
        delegate->webViewDidFinishLoad(this);
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script)
{
    // Recorded as given, before trimming. Just one closing semicolon is removed: " document.title;
    // " is answered, "document.title;;" gives an empty string.
    m_scripts.push_back(script);
    std::string expression = trimWhitespaceAndNewlines(script);
    if (!expression.empty() && expression.back() == ';')
        expression.pop_back();
    return expression == "document.title" ? title() : std::string();
}

std::string UIWebView::title() const
{
    // Searches the lowercased copy but cuts from m_html, keeping the title's own case. In "<TITLE
    // lang=en> Home </Title>" the text starts at 15 and ends at 21, and trimming leaves "Home".
    std::string lower = lowercasedAscii(m_html);
    size_t open = lower.find("<title");
    if (open == std::string::npos)
        return {};
    size_t start = lower.find('>', open);
    if (start == std::string::npos)
        return {};
    size_t end = lower.find("</title", ++start);
    if (end == std::string::npos)
        return {};
    return trimWhitespaceAndNewlines(std::string_view(m_html).substr(start, end - start));
}

void UIWebView::pageRunAlert(const std::string& message)
{
    // Calls a copy of the hook, so the hook may replace the shared hooks while it runs.
    if (auto hook = dialogHooks().alert)
        hook(*this, message);
}

std::optional<std::string> UIWebView::pageRunPrompt(const std::string& prompt, const std::string& defaultText)
{
    if (auto hook = dialogHooks().prompt)
        return hook(*this, prompt, defaultText);
    // Null means that no hook is set; a hook that returns an empty string gives an empty answer,
    // not null.
    return std::nullopt;
}

bool UIWebView::pageRunConfirm(const std::string& message)
{
    auto hook = dialogHooks().confirm;
    return hook && hook(*this, message);
}

} // namespace lumora
