// A room visit over the real pieces, on loopback: the chat socket enters a room of the stand-in
// service, every line the server pushes is decoded and handed to the room's chat page in a real
// web view, and the page shows it: the test reads the page's pixels, not the scripts sent to it.
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/AsyncSocket.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/web/UIWebView.h"
#include "service/SocketReceiveBuffer.h"
#include "service/SocketRequestMethod.h"
#include "service/SocketResponseParseDelegate.h"
#include "service/SocketResponseParseMethod.h"
#include "shell/ui/PageScript.h"
#include "tools/standin/StandinService.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumora {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRoomId = "60001";
constexpr const char* kStarId = "20001";
constexpr long kEnterTag = 201;

// What the room does with its chat connection and its public chat page, and nothing more.
class ChatPageVisit : public AsyncSocketDelegate, public SocketResponseParseDelegate, public UIWebViewDelegate {
public:
    std::shared_ptr<UIWebView> page = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 400));
    std::shared_ptr<AsyncSocket> socket;
    SocketReceiveBuffer buffer;
    bool pageLoaded = false;
    int linesShown = 0;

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
    void show(const nlohmann::json& message)
    {
        page->stringByEvaluatingJavaScriptFromString(PageScript::runCall(message.dump()));
        ++linesShown;
    }
};

// Dark pixels of the page's rendering: the chat text drawn so far.
int inkOf(UIView& view)
{
    auto image = ViewRenderer::render(view);
    cairo_surface_t* surface = image->surface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int ink = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
            const unsigned char* px = data + y * stride + x * 4;
            ink += px[0] < 128 && px[1] < 128 && px[2] < 128;
        }
    return ink;
}

std::string chatLine(const std::string& sender, const std::string& text)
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

TEST(RoomChatLoopbackTest, LinesPushedIntoTheRoomAppearOnItsChatPage)
{
    StandinService service;
    ASSERT_TRUE(service.start());
    auto visit = std::make_shared<ChatPageVisit>();
    visit->page->setDelegate(visit);
    visit->page->loadRequest({service.webRoot() + "static/html/android/chat.html"});
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return visit->pageLoaded; }, 30s));

    visit->socket = AsyncSocket::create(visit);
    ASSERT_TRUE(visit->socket->connectToHost("127.0.0.1", service.chatPort(), nullptr));
    // The socket's events arrive on this loop: serve it while the server sees the room entered.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            auto sessions = service.chat().sessions();
            return !sessions.empty() && sessions.back().entered;
        },
        10s));

    int ink = inkOf(*visit->page);
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"晚风听歌", "大家好"}, {"夜猫子", "今晚唱什么？"}, {"晚风听歌", "点一首《晚风》"}};
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(service.chat().pushLine(kRoomId, chatLine(lines[i].first, lines[i].second)), 1u);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return visit->linesShown == int(i) + 1; }, 10s));
        // The page draws on its own turn: wait, bounded, for the line's ink to reach the view.
        int now = ink;
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return (now = inkOf(*visit->page)) > ink; }, 10s))
            << "line " << i << " left the page as it was";
        ink = now;
    }
    ViewRenderer::renderToPNG(*visit->page, (AppFolders::home() / "room-chat.png").string());
    visit->socket->disconnect();
    service.stop();
}

} // namespace
} // namespace lumora
