// The room's chat pages when the web engine cannot start at all: every display it tries fails.
// The engine starts once per process, so the case runs in a fresh run of the binary.
#include "room/LiveTabView.h"
#include "room/LumoraChatView.h"
#include "shell/ui/EmptyListNote.h"

#include "platform/foundation/ProcessEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ViewQuery.h"
#include "platform/ui/web/PrivateDisplay.h"
#include "tests/platform/ui/DarkPixels.h"
#include "tests/platform/ui/WebLoadRecorder.h"
#include "tests/testkit/KeepRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace lumora;

// Exit statuses of the fresh run: what fell short.
enum Shortfall { kAllSaid = 0, kNotSaid = 10, kNoInk = 20, kPrivateNoteStays = 30, kPrivateNoteBackAtSecondLoad = 31 };

// No display to use, and the private one's server cannot start.
void everyDisplayFails()
{
    ProcessEnvironment::unset("DISPLAY");
    ProcessEnvironment::unset("WAYLAND_DISPLAY");
    PrivateDisplay::useServer({"/nonexistent/display-server", std::chrono::seconds(1)});
}

std::shared_ptr<UIView> cannotShowNote(LumoraChatView& page)
{
    return uitest::findByText(page, LumoraChatView::kCannotShowText);
}

struct ChatPage {
    std::shared_ptr<LumoraChatView> page;
    const char* picture;
};

// Each chat page says over its own area that it cannot show, in ink on its drawing.
Shortfall pagesSayTheyCannotShow(const std::vector<ChatPage>& pages)
{
    const bool said = RunLoop::main().runUntil(
        [&] { return std::all_of(pages.begin(), pages.end(), [](auto& shown) { return cannotShowNote(*shown.page) != nullptr; }); },
        kPageWait);
    if (!said)
        return kNotSaid;
    for (size_t n = 0; n < pages.size(); ++n) {
        LumoraChatView& page = *pages[n].page;
        keepRender(page, pages[n].picture);
        auto note = cannotShowNote(page);
        const CGRect at = note->frame();
        const auto drawn = ViewRenderer::render(page, 1);
        if (!page.webView()->frame().contains(note->center())
            || inkedPixels(*drawn, int(at.minX()), int(at.minY()), int(at.maxX()), int(at.maxY())) < 100)
            return Shortfall(kNoInk + n);
    }
    return kAllSaid;
}

// The public, private and show room's pages; the private page's note that it has no lines yet
// goes, as it would tell of a page that is not there, and stays away when the visit loads the
// chat pages again.
TEST(ChatWithoutDisplayTest, EveryChatPageOfARoomSaysItCannotShowWhenNoDisplayStarts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            everyDisplayFails();
            auto tabs = LiveTabView::initWithFrame(CGRectMake(0, 0, 320, 328), "60001", "20001", {}, {});
            tabs->loadWebRequest();
            auto showRoom = LumoraChatView::initWithFrame(CGRectMake(0, 0, 320, 300));
            showRoom->loadQivWebRequest();
            Shortfall result = pagesSayTheyCannotShow({{tabs->publicChatView(), "room-public-chat-without-display.png"},
                                                       {tabs->privateChatView(), "room-private-chat-without-display.png"},
                                                       {showRoom, "show-room-chat-without-display.png"}});
            if (result == kAllSaid && EmptyListNote::shownOver(*tabs->privateChatView()))
                result = kPrivateNoteStays;
            if (result == kAllSaid) {
                tabs->loadWebRequest();
                RunLoop::main().runPending();
                if (EmptyListNote::shownOver(*tabs->privateChatView()))
                    result = kPrivateNoteBackAtSecondLoad;
            }
            std::exit(result);
        },
        testing::ExitedWithCode(kAllSaid), "");
}

} // namespace
