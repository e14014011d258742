#pragma once
// What the room does with its chat connection and its public chat page, and nothing more: the
// loopback room test and the chat benchmark drive it against the stand-in service.
#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncSocket.h"
#include "platform/ui/web/UIWebView.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketRequestMethod.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"
#include "shell/ui/PageScript.h"
#include "tools/standin/StandinService.h"

#include <nlohmann/json.hpp>

namespace lumora {

constexpr const char* kRoomId = "60001";
constexpr const char* kStarId = "20001";
constexpr long kEnterTag = 201;

class ChatPageVisit : public AsyncSocketDelegate,
                      public SocketResponseParseDelegate,
                      public UIWebViewDelegate,
                      public std::enable_shared_from_this<ChatPageVisit> {
public:
    std::shared_ptr<UIWebView> page = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 400));
    std::shared_ptr<AsyncSocket> socket;
    SocketReceiveBuffer buffer;
    bool pageLoaded = false;
    int linesShown = 0; // handed to the page, which runs them in order

    // Loads the room's public chat page from the service and enters the room over the chat
    // socket; false when either has not happened within `wait`.
    bool enter(StandinService& service, std::chrono::milliseconds wait)
    {
        page->setDelegate(std::static_pointer_cast<UIWebViewDelegate>(shared()));
        page->loadRequest({service.webRoot() + "static/html/android/chat.html"});
        if (!RunLoop::main().runUntil([&] { return pageLoaded; }, wait))
            return false;
        socket = AsyncSocket::create(std::static_pointer_cast<AsyncSocketDelegate>(shared()));
        if (!socket->connectToHost("127.0.0.1", service.chatPort(), nullptr))
            return false;
        // The socket's events arrive on this loop: serve it while the server sees the room entered.
        return RunLoop::main().runUntil(
            [&] {
                auto sessions = service.chat().sessions();
                return !sessions.empty() && sessions.back().entered;
            },
            wait);
    }

    void onSocketDidConnectToHost(AsyncSocket& s, const std::string&, int) override
    {
        s.writeData(SocketRequestMethod::packageEnterRoom(kRoomId, kStarId, "900001", "听众", 0, "ext-60001",
                                                          "enter-60001"),
                    30, kEnterTag);
        s.readDataWithTimeout(-1, 0);
    }
    void onSocketDidReadData(AsyncSocket& s, const std::vector<uint8_t>& data, long) override
    {
        SocketResponseParseMethod::socketResponseParseMessage(buffer, data, this);
        s.readDataWithTimeout(-1, 0);
    }
    void handleGetChatMsg(const nlohmann::json& message) override { show(message); }
    void handleGetGift(const nlohmann::json& message) override { show(message); }
    void webViewDidFinishLoad(UIWebView*) override { pageLoaded = true; }

private:
    std::shared_ptr<ChatPageVisit> shared() { return shared_from_this(); }
    void show(const nlohmann::json& message)
    {
        page->evaluateJavaScript(PageScript::runCall(message.dump()));
        ++linesShown;
    }
};

// A chat line as the room's chat server sends it.
inline std::string chatLine(const std::string& sender, const std::string& text)
{
    return nlohmann::json{{"cmd", 501},
                          {"roomid", kRoomId},
                          {"time", "1797090000"},
                          {"content",
                           {{"senderid", "10002"},
                            {"sendername", sender},
                            {"senderrichlevel", "3"},
                            {"receiverid", "0"},
                            {"receivername", ""},
                            {"receiverrichlevel", "0"},
                            {"chatmsg", text},
                            {"issecrect", 0}}}}
        .dump();
}

} // namespace lumora
