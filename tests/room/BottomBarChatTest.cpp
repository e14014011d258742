// A line typed into the bottom bar goes out through the room's chat as a socket packet, and
// the room clears the bar once it is written.
#include "room/LiveBottomView.h"
#include "room/RoomChat.h"

#include "platform/ui/testing/Typing.h"
#include "service/LiveInfo.h"
#include "service/UserInfo.h"
#include "tests/room/BottomBarHost.h"

#include <nlohmann/json.hpp>

namespace {

using namespace lumora;
using nlohmann::json;

// The room screen's part in it: the bar's send goes to the chat, the chat's packet to the
// socket, and the written line clears the bar.
struct RoomScreen : LiveBottomViewDelegate, RoomChatDelegate {
    std::shared_ptr<RoomChat> chat;
    std::weak_ptr<LiveBottomView> bar;
    std::vector<json> written;
    std::vector<std::string> messages;

    void clickSendChatMessage(const std::string& text, bool isPublic) override { chat->clickSendChatMessage(text, isPublic); }
    void sendPublicChatPacket(const std::vector<uint8_t>& packet) override
    {
        written.push_back(json::parse(packet.begin(), packet.end() - 1));
        if (auto b = bar.lock())
            b->clearTextViewData();
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
};

struct BottomBarChatTest : testing::Test {
    void SetUp() override
    {
        auto& viewer = UserInfo::sharedInstance();
        viewer.isLogin = true;
        viewer.userId = "10001";
        viewer.nickName = "晚风听歌";
        viewer.richLevel = 5;
        screen->chat = RoomChat::create(screen);
        screen->chat->setStar("60001", "20001", "小星星");
        screen->bar = host.bar;
        host.bar->setDelegate(screen);
    }
    void TearDown() override
    {
        UserInfo::sharedInstance().clear();
        LiveInfo::sharedInstance().clear();
    }

    BottomBarHost<LiveBottomView> host{75};
    std::shared_ptr<RoomScreen> screen = std::make_shared<RoomScreen>();
};

TEST_F(BottomBarChatTest, ATypedLineIsWrittenToTheRoomAndClearsTheBar)
{
    uitest::type(*host.bar->m_textView->internalTextView(), "主播好\n");
    ASSERT_EQ(screen->written.size(), 1u);
    EXPECT_EQ(screen->written[0]["cmd"], 501);
    EXPECT_EQ(screen->written[0]["chatmsg"], "主播好");
    EXPECT_EQ(screen->written[0]["receiverid"], "20001");
    EXPECT_EQ(host.bar->m_textView->text(), "");
}

TEST_F(BottomBarChatTest, ALineTheRoomRefusesStaysInTheBar)
{
    UserInfo::sharedInstance().richLevel = 0;
    const std::string tooLong = "一二三四五六七八"; // past what a viewer of no rich level may send
    uitest::type(*host.bar->m_textView->internalTextView(), tooLong + "\n");
    EXPECT_TRUE(screen->written.empty());
    EXPECT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(host.bar->m_textView->text(), tooLong);
}

} // namespace
