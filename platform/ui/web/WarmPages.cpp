/*
 * Keeps a list of hidden pages being loaded ahead, one entry per address, until a caller takes
 * them or all are released. The engine's signals move each entry's state along, and take reads
 * that state to decide between handing the page over and destroying it. Every way out of the list
 * goes through giveUp, which cuts the signals before the entry is freed. The list is plain static
 * data without a lock.
 */
#include "platform/ui/web/WarmPages.h"

#include "platform/ui/web/UIWebView.h"
#include "platform/ui/web/WebEngine.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace lumora::WarmPages {

namespace {

// Failed is final: no handler moves an entry out of it.
enum class LoadState { asked, started, loaded, failed };

struct Waiting {
    std::string address;
    OffscreenPage page;
    LoadState state = LoadState::asked;
};

// Stable addresses: the engine's signals carry a pointer to their entry.
std::vector<std::unique_ptr<Waiting>>& waiting()
{
    static std::vector<std::unique_ptr<Waiting>> pages;
    return pages;
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    auto* entry = static_cast<Waiting*>(data);
    // WebKit also reports a finished load after load-failed; without this check a failed page
    // would end up as loaded and be handed out.
    if (entry->state == LoadState::failed)
        return;
    if (event == WEBKIT_LOAD_STARTED)
        entry->state = LoadState::started;
    else if (event == WEBKIT_LOAD_FINISHED)
        entry->state = LoadState::loaded;
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data)
{
    // TRUE marks the failure as handled, so WebKit does not load its own error page.
    static_cast<Waiting*>(data)->state = LoadState::failed;
    return TRUE;
}

// Dropped when taken: the view that asks for it loads its own.
void processEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto* entry = static_cast<Waiting*>(data);
    entry->state = LoadState::failed;
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        WebEngine::processEnded("the web process of " + entry->address + " (loaded ahead)",
                                reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
}

// Nobody is there to answer a page's dialog yet: it is dismissed.
gboolean dismissDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) { return TRUE; }

int pixels(double points)
{
    // At two pixels a point, 160.3 points give 320.6, rounded to 321; zero or negative sizes give
    // 1.
    return std::max(1, static_cast<int>(std::lround(points * UIWebView::kPixelsPerPoint)));
}

// Removes the entry from the waiting pages; its page goes to the caller.
OffscreenPage giveUp(std::vector<std::unique_ptr<Waiting>>::iterator at)
{
    // Copied out first, since erasing frees the entry. The handlers hold its address as their
    // data, so they must be disconnected before that; erasing also invalidates iterators into the
    // list.
    OffscreenPage page = (*at)->page;
    g_signal_handlers_disconnect_by_data(page.view, at->get());
    waiting().erase(at);
    return page;
}

std::vector<std::unique_ptr<Waiting>>::iterator find(const std::string& address)
{
    auto& pages = waiting();
    return std::find_if(pages.begin(), pages.end(), [&](const auto& entry) { return entry->address == address; });
}

} // namespace

void preload(const std::string& address, double width, double height)
{
    auto& pages = waiting();
    // A failed entry still counts here, so its address is not loaded afresh until take or
    // releaseAll has removed it.
    if (find(address) != pages.end())
        return;
    const OffscreenPage page = OffscreenPage::create(UIWebView::kPixelsPerPoint, pixels(width), pixels(height));
    if (!page.window)
        return;
    auto& entry = *pages.emplace_back(std::make_unique<Waiting>(Waiting{address, page}));
    // Connected before the load begins, so that none of its events are missed.
    g_signal_connect(page.view, "load-changed", G_CALLBACK(loadChanged), &entry);
    g_signal_connect(page.view, "load-failed", G_CALLBACK(loadFailed), &entry);
    g_signal_connect(page.view, "web-process-terminated", G_CALLBACK(processEnded), &entry);
    g_signal_connect(page.view, "script-dialog", G_CALLBACK(dismissDialog), &entry);
    webkit_web_view_load_uri(page.view, address.c_str());
}

bool waits(const std::string& address) { return find(address) != waiting().end(); }

std::optional<TakenPage> take(const std::string& address)
{
    auto at = find(address);
    if (at == waiting().end())
        return std::nullopt;
    // Read before giveUp frees the entry. A state of started, for example, yields started true and
    // loaded false.
    const LoadState state = (*at)->state;
    OffscreenPage page = giveUp(at);
    if (state != LoadState::failed)
        return TakenPage{page, state != LoadState::asked, state == LoadState::loaded};
    page.destroy();
    return std::nullopt;
}

bool stillLoading(const std::string& address)
{
    auto at = find(address);
    return at != waiting().end() && ((*at)->state == LoadState::asked || (*at)->state == LoadState::started);
}

size_t waitingCount() { return waiting().size(); }

void releaseAll()
{
    while (!waiting().empty())
        giveUp(waiting().begin()).destroy();
}

} // namespace lumora::WarmPages
