#include "room/LumoraChatView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/web/WarmPages.h"
#include "service/ClientConfig.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/JavaScriptAlert.h"
#include "shell/ui/PageScript.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string_view>
#include <utility>

using namespace lumora;

namespace {

constexpr const char* kPublicPage = "static/html/android/chat.html";
constexpr const char* kPrivatePage = "static/html/android/chatPrivate.html";
constexpr const char* kShowRoomPage = "static/html/android/acChat.html";
constexpr CGFloat kRoomPageBottomSpace = 75;

// Adds the messages to those kept, of which the newest kMostPendingMessages stay.
void keepNewest(std::deque<std::string>& kept, const std::deque<std::string>& messages)
{
    kept.insert(kept.end(), messages.begin(), messages.end());
    while (kept.size() > LumoraChatView::kMostPendingMessages)
        kept.pop_front();
}

} // namespace

std::shared_ptr<LumoraChatView> LumoraChatView::initWithFrame(const CGRect& frame, bool isPublicChat)
{
    auto view = std::make_shared<LumoraChatView>(frame);
    view->build(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, frame.size.height - kRoomPageBottomSpace),
                isPublicChat);
    return view;
}

std::shared_ptr<LumoraChatView> LumoraChatView::initWithFrame(const CGRect& frame)
{
    auto view = std::make_shared<LumoraChatView>(frame);
    view->build(view->bounds(), true);
    return view;
}

void LumoraChatView::preloadRoomPages()
{
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    for (const char* page : {kPublicPage, kPrivatePage})
        WarmPages::preload(ClientConfig::webRoot() + page, screen.width, screen.height - kRoomPageBottomSpace);
}

void LumoraChatView::build(const CGRect& webFrame, bool isPublicChat)
{
    m_isPublicChat = isPublicChat;
    m_webView = std::make_shared<UIWebView>(webFrame);
    m_webView->setDelegate(std::static_pointer_cast<LumoraChatView>(shared_from_this()));
    m_webView->scrollView()->setBounces(false);
    m_webView->scrollView()->setShowsHorizontalScrollIndicator(false);
    m_webView->setUserInteractionEnabled(true);
    m_webView->setUnavailableText(kUnavailableText);
    addSubview(m_webView);
}

void LumoraChatView::loadWebRequest() { load(m_isPublicChat ? kPublicPage : kPrivatePage); }

void LumoraChatView::loadQivWebRequest() { load(kShowRoomPage); }

void LumoraChatView::load(const char* page)
{
    // From now on messages are for the page asked for, not for the one still shown.
    m_batches.flush();
    m_given.clear();
    m_isLoadFinished = false;
    m_webView->loadRequest({ClientConfig::webRoot() + page});
}

void LumoraChatView::loadChatMsg(const std::string& message)
{
    if (m_isLoadFinished)
        m_batches.add(message);
    else
        keepNewest(m_pending, {message});
}

// One script for all: each message runs on its own, so that one the page fails on does not
// keep the others from it.
void LumoraChatView::runOnPage(const std::deque<std::string>& messages)
{
    keepNewest(m_given, messages);
    if (messages.size() == 1)
        m_webView->evaluateJavaScript(PageScript::runCall(messages.front()));
    if (messages.size() <= 1)
        return;
    std::string script = "javascript:";
    for (const auto& message : messages)
        script += "try{run(" + PageScript::singleQuoted(message) + ")}catch(e){}";
    m_webView->evaluateJavaScript(script);
}

std::string LumoraChatView::packageSendJS(const nlohmann::json& dictionary) { return dictionary.dump(); }

bool LumoraChatView::raisedPrompt(const Notification& notification) const
{
    return m_webView && JavaScriptAlert::promptingWebView(notification) == m_webView.get();
}

bool LumoraChatView::webViewShouldStartLoadWithRequest(UIWebView*, const URLRequest& request, UIWebViewNavigationType)
{
    const auto address = percentUnescape(request.url);
    const std::string root = ClientConfig::webRoot();
    if (!address || !address->starts_with(root))
        return false;
    const std::string_view page = std::string_view(*address).substr(root.size());
    return page == kPublicPage || page == kPrivatePage || page == kShowRoomPage;
}

void LumoraChatView::webViewDidStartLoad(UIWebView*)
{
    m_isLoadFinished = false;
    // A page that loads anew on its own gets the messages still waiting for the old one.
    for (auto& message : m_batches.takeWaiting())
        loadChatMsg(message);
    Log::write("start Loading...");
}

void LumoraChatView::webViewDidFinishLoad(UIWebView*)
{
    UserDefaults::standardUserDefaults().setInteger(0, "WebKitCacheModelPreferenceKey");
    m_webView->evaluateJavaScript(PageScript::runCall(packageSendJS({{"cmd", "10000"}, {"appVersion", "1.1.0"}})));
    m_isLoadFinished = true;
    runOnPage(m_pending);
    m_pending.clear();
}

// The lines went with the page's process; the page loaded again gets them first.
void LumoraChatView::webViewPageProcessDidEnd(UIWebView*)
{
    m_isLoadFinished = false;
    std::deque<std::string> again = std::exchange(m_given, {});
    keepNewest(again, m_batches.takeWaiting());
    keepNewest(again, m_pending);
    m_pending = std::move(again);
}

void LumoraChatView::webViewDidFailLoadWithError(UIWebView* webView, const Error&)
{
    // Without the engine no page ever comes to this view: it says so, rather than stay white
    // for the whole visit.
    if (webView->hasEngine() || m_saysItCannotShow)
        return;
    m_saysItCannotShow = true;
    // A note over the page about its lines (none yet, say) would tell of a page that is not there.
    EmptyListNote::show(*this, "");
    EmptyListNote::showLasting(*this, webView->frame(), kCannotShowText);
}
