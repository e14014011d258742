#pragma once
#include "platform/foundation/Notification.h"
#include "platform/ui/UIView.h"
#include "platform/ui/web/UIWebView.h"
#include "room/PacedBatches.h"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <memory>
#include <string>

// One of the room's chat pages (public, private, or the show room's) in a web view. The page
// is the service's own and may only ever show one of the three chat pages. Messages reach it as
// JSON text through its script function run, as a single-quoted literal; those that come
// while it loads are kept and handed over, in order, once it has loaded. The loaded page gets
// its messages in one script about every kChatPace: each script makes the page scroll and
// repaint, which costs about the same for one line or fifty, so a busy room's lines go up
// together a few times a second. The first message after a quiet spell goes at the end of its
// turn, and a flood goes every kFloodGap in batches of at least kFloodBatch, so that no line
// waits long however fast they come. The lines given to the page are kept too: when its process
// ends the page is loaded again, and gets them again before those that came meanwhile.
class LumoraChatView : public lumora::UIView, public lumora::UIWebViewDelegate {
public:
    // Messages kept for a page that has not loaded yet, and of those given to it; beyond this
    // the oldest go first.
    static constexpr size_t kMostPendingMessages = 200;
    static constexpr auto kChatPace = std::chrono::milliseconds(300);
    static constexpr size_t kFloodBatch = 30;
    static constexpr auto kFloodGap = std::chrono::milliseconds(50);
    // Said over the page once the web engine could not start (no display): for the rest of the
    // run no page shows here, and a new launch tries the display again.
    static constexpr const char* kCannotShowText = "无法显示聊天，请重新启动程序后重试";
    // Said in the page's place while its process keeps ending; a tap loads it again.
    static constexpr const char* kUnavailableText = "聊天暂时无法显示，轻点重新载入";

    // The room's page: the web view at the top left, screen-wide, 75 points shorter than the frame.
    static std::shared_ptr<LumoraChatView> initWithFrame(const lumora::CGRect& frame, bool isPublicChat);
    // The show room's page: always public, the web view filling the bounds.
    static std::shared_ptr<LumoraChatView> initWithFrame(const lumora::CGRect& frame);
    using UIView::UIView; // use initWithFrame, which also builds the page
    // Loads the room's public and private pages ahead, in hidden views the next room takes over.
    static void preloadRoomPages();

    bool isPublicChat() const { return m_isPublicChat; }
    bool isLoadFinished() const { return m_isLoadFinished; }
    // The view says, for the rest of the run, that no page can be shown here.
    bool saysItCannotShow() const { return m_saysItCannotShow; }
    const std::shared_ptr<lumora::UIWebView>& webView() const { return m_webView; }

    // The room's public or private page, or the show room's page.
    void loadWebRequest();
    void loadQivWebRequest();
    // One message (JSON text) for the page.
    void loadChatMsg(const std::string& message);
    // The compact JSON text of a message.
    static std::string packageSendJS(const nlohmann::json& dictionary);

    // True when the prompt of a JavaScriptPromptNotification was raised by this view's page.
    bool raisedPrompt(const lumora::Notification& notification) const;

    bool webViewShouldStartLoadWithRequest(lumora::UIWebView* webView, const lumora::URLRequest& request,
                                           lumora::UIWebViewNavigationType type) override;
    void webViewDidStartLoad(lumora::UIWebView* webView) override;
    void webViewDidFinishLoad(lumora::UIWebView* webView) override;
    void webViewDidFailLoadWithError(lumora::UIWebView* webView, const lumora::Error& error) override;
    void webViewPageProcessDidEnd(lumora::UIWebView* webView) override;

private:
    void build(const lumora::CGRect& webFrame, bool isPublicChat);
    void load(const char* page);
    void runOnPage(const std::deque<std::string>& messages);

    std::shared_ptr<lumora::UIWebView> m_webView;
    bool m_isPublicChat = true;
    bool m_isLoadFinished = false;
    bool m_saysItCannotShow = false;
    std::deque<std::string> m_pending;
    std::deque<std::string> m_given; // to the page shown, oldest first
    PacedBatches m_batches{kChatPace, [this](const std::deque<std::string>& batch) { runOnPage(batch); },
                           {kFloodBatch, kFloodGap}};
};
