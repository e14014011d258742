/*
 * Builds marquee lines from messages and checks which pieces they hold, where these sit and how
 * wide the line is. Most tests read the frames of the line's direct subviews through piecesOf and
 * rightEdge and need no drawing. One test hands a line to the marquee animation and compares its
 * start with its end. The last one places lines over a black video, renders it and looks for light
 * pixels.
 */
#include "room/CreateMarquee.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/CommonAnimation.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;

// The line's pieces left to right: a label's text, or "[picture]".
std::vector<std::string> piecesOf(UIView& line)
{
    auto subviews = line.subviews();
    // Subviews come in the order they were added, which need not be their order on screen, so a
    // copy is sorted by left edge. Pieces with the same left edge keep the order they were added
    // in.
    std::stable_sort(subviews.begin(), subviews.end(),
                     [](const auto& a, const auto& b) { return a->frame().origin.x < b->frame().origin.x; });
    std::vector<std::string> pieces;
    for (const auto& view : subviews) {
        if (auto label = std::dynamic_pointer_cast<UILabel>(view))
            pieces.push_back(label->text());
        else
            pieces.push_back("[picture]");
    }
    return pieces;
}

CGFloat rightEdge(UIView& line)
{
    // Starting from 0 makes a line without pieces end at 0.
    CGFloat right = 0;
    for (const auto& view : line.subviews())
        right = std::max(right, view->frame().origin.x + view->frame().size.width);
    return right;
}

TEST(CreateMarquee, ABroadcastRunsNameTextEmojiTextThenTheRoom)
{
    BroadcastMessage message{.nickName = "阿北", .userId = "1001", .starNickName = "小星星", .content = "你好[微笑]再见"};
    auto line = CreateMarquee::createBroadcastMarqueeView(message);
    // The emoji code cuts the content in two, so one content string gives three pieces: text,
    // picture, text.
    EXPECT_EQ(piecesOf(*line), (std::vector<std::string>{"[picture]", "阿北(1001)：", "你好", "[picture]", "再见",
                                                         "(来自小星星直播间)"}));
    EXPECT_EQ(line->frame().size.height, 33);
    EXPECT_NEAR(line->frame().size.width, rightEdge(*line), 1.0); // the line ends where its last piece does
}

TEST(CreateMarquee, AFlyScreenStartsItsNameAfterTheVipPictureOnly)
{
    BroadcastMessage plain{.nickName = "阿北", .content = "大家好"};
    auto line = CreateMarquee::createFlyScreenMarqueeView(plain);
    EXPECT_EQ(line->tag(), 9999);
    EXPECT_EQ(line->frame().origin.y, 100);
    EXPECT_EQ(line->subviews().front()->frame().origin.x, 0);
    // A plain line is five points wider than its last piece; the VIP line below ends exactly with
    // its own.
    EXPECT_DOUBLE_EQ(line->frame().size.width, rightEdge(*line) + 5);

    BroadcastMessage vip = plain;
    vip.isVipUser = true;
    vip.userLogo = "http://127.0.0.1:1/logo.png";
    auto vipLine = CreateMarquee::createFlyScreenMarqueeView(vip);
    EXPECT_EQ(piecesOf(*vipLine), (std::vector<std::string>{"[picture]", "阿北说：", "大家好"}));
    // Taken by the order of adding, not by position: piece 0 is the VIP picture and piece 1 the
    // name.
    EXPECT_EQ(vipLine->subviews()[1]->frame().origin.x, 55);
    EXPECT_DOUBLE_EQ(vipLine->frame().size.width, rightEdge(*vipLine));
}

TEST(CreateMarquee, ASiteGiftNamesSenderReceiverCountAndGift)
{
    GlobalGiftMessage message{.senderName = "大方", .receiverName = "小星星", .num = 99, .giftName = "玫瑰"};
    auto line = CreateMarquee::createGiftMarqueeView(message);
    EXPECT_EQ(piecesOf(*line),
              (std::vector<std::string>{"[picture]", "大方", "送给", "小星星", "99个玫瑰", "[picture]"}));
    EXPECT_NEAR(line->frame().size.width, rightEdge(*line), 1.0);
}

TEST(CreateMarquee, ALineWiderThanTheScreenScrollsInWholeFromTheRightEdgeUntilItHasLeft)
{
    BroadcastMessage message{.nickName = "阿北", .userId = "1001", .starNickName = "小星星"};
    for (int i = 0; i < 6; ++i)
        message.content += "祝主播天天开心[微笑]";
    auto line = CreateMarquee::createBroadcastMarqueeView(message);
    const CGFloat width = line->frame().size.width;
    // The rest means something only for a line wider than the 320-point bar, so a shorter one
    // stops the test here.
    ASSERT_GT(width, 320);
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, 320, 33));
    CommonAnimation::MarqueeAnimationFromRight(8.8, bar, line, "bar", nullptr, nullptr);
    EXPECT_EQ(line->frame().size.width, width);
    EXPECT_DOUBLE_EQ(line->layer().presentationLayer().position.x, 320 + width / 2) << "it starts at the right edge";
    EXPECT_DOUBLE_EQ(line->frame().origin.x, -width) << "and ends past the left one";
}

// Whether any pixel of the box (in points, drawn at scale 1) is brighter than the dark bar.
bool drawsLightIn(const UIImage& picture, const CGRect& box)
{
    // The box is cut to whole pixels and its right and bottom edges are left out, so an empty box
    // finds nothing. Only the green byte is compared, which is enough to tell white text from a
    // dark bar.
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x)
            if (((picture.pixelAt(x, y) >> 8) & 0xFF) > 0x80)
                return true;
    return false;
}

// The video's overlay with the top bar and a fly-screen line, as the display queues place
// them, drawn for a look (kept with the test binary's files).
TEST(CreateMarquee, LinesDrawTheirTextOverTheVideo)
{
    auto video = std::make_shared<UIView>(CGRectMake(0, 0, 320, 240));
    video->setBackgroundColor(UIColor::blackColor());
    auto topBar = std::make_shared<UIView>(CGRectMake(0, 0, 320, 33));
    // Black at 0.7 over a black video stays black, so light pixels in the bar can come only from
    // the line.
    topBar->setBackgroundColor(UIColor::colorWithWhite(0, 0.7));
    video->addSubview(topBar);
    auto broadcast = CreateMarquee::createBroadcastMarqueeView(
        {.nickName = "阿北", .userId = "1001", .starNickName = "小星星", .content = "你好[微笑]再见"});
    broadcast->setFrame(CGRectMake(4, 0, broadcast->frame().size.width, 33));
    topBar->addSubview(broadcast);
    auto fly = CreateMarquee::createFlyScreenMarqueeView({.nickName = "晚风", .content = "飞屏来了"});
    fly->setFrame(CGRectMake(20, 100, fly->frame().size.width, 50));
    video->addSubview(fly);

    const auto path = AppFolders::home() / "marquees.png";
    ASSERT_TRUE(ViewRenderer::renderToPNG(*video, path.string(), 1));
    auto picture = ViewRenderer::render(*video, 1);
    ASSERT_TRUE(picture);
    // A piece's frame is relative to its own line, and the broadcast line lies inside the top bar
    // as well. Converting from the piece's superview gives the box in the video's points, which
    // are the picture's pixels at scale 1.
    auto inVideo = [&](const UIView& piece) { return piece.superview()->convertRectToView(piece.frame(), video.get()); };
    EXPECT_TRUE(drawsLightIn(*picture, inVideo(*broadcast->subviews()[1]))) << "the sender's name is drawn white";
    EXPECT_TRUE(drawsLightIn(*picture, inVideo(*fly->subviews()[0])));
    // The fly-screen line ends at 100 + 50 = 150, so the strip from 160 to 240 has no line over
    // it.
    EXPECT_FALSE(drawsLightIn(*picture, CGRectMake(0, 160, 320, 80))) << "the video below stays dark";
}

} // namespace
