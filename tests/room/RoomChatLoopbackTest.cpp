// A room visit over the real pieces, on loopback: the chat socket enters a room of the stand-in
// service, every line the server pushes is decoded and handed to the room's chat page in a real
// web view, and the page shows it: the test reads the page's pixels, not the scripts sent to it.
#include "tests/platform/ui/DarkPixels.h"
#include "tests/room/ChatPageVisit.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

using namespace std::chrono_literals;

// Dark pixels of the page's rendering: the chat text drawn so far.
int inkOf(UIView& view)
{
    auto image = ViewRenderer::render(view);
    return darkPixels(*image, 0, 0, cairo_image_surface_get_width(image->surface()),
                      cairo_image_surface_get_height(image->surface()));
}

TEST(RoomChatLoopbackTest, LinesPushedIntoTheRoomAppearOnItsChatPage)
{
    StandinService service;
    ASSERT_TRUE(service.start());
    auto visit = std::make_shared<ChatPageVisit>();
    ASSERT_TRUE(visit->enter(service, 30s));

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
