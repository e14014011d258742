// The window a start-up notice opens shows its picture: the title and every line of the message
// inside the box, the long ones wrapped rather than run past its edges, the button's word on the
// button, and never a box taller than the screen has room for, so that its button can be clicked.
#include "app/HomeNotices.h"
#include "app/StartupNoticeBox.h"
#include "platform/ui/UIImage.h"
#include "tests/testkit/KeepRender.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace lumora;

namespace {

constexpr double kScale = 2;

bool isInk(uint32_t argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r + g + b < 3 * 200;
}

bool inside(const CGRect& frame, int x, int y)
{
    return frame.contains(CGPointMake((x + 0.5) / kScale, (y + 0.5) / kScale));
}

// Where a picture of the box has ink, by its parts; lines counted as runs of rows with ink.
struct Ink {
    int title = 0, messageLines = 0, button = 0, elsewhere = 0;
};

Ink inkOf(const StartupNoticeBox& box, const UIImage& picture)
{
    Ink ink;
    bool messageInRowAbove = false;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        bool messageInRow = false;
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            if (!isInk(picture.pixelAt(x, y)))
                continue;
            const bool title = inside(box.titleFrame(), x, y), message = inside(box.messageFrame(), x, y),
                       button = inside(box.buttonFrame(), x, y);
            ink.title += title;
            messageInRow = messageInRow || message;
            ink.button += button;
            ink.elsewhere += !title && !message && !button;
        }
        ink.messageLines += messageInRow && !messageInRowAbove;
        messageInRowAbove = messageInRow;
    }
    return ink;
}

} // namespace

TEST(StartupNoticeBox, ShowsItsTitleAndMessageOverItsButton)
{
    const auto notice = homeInUseNotice("/home/someone/" + std::string(500, 'x'), "4242", true, false);
    const StartupNoticeBox box(notice.title, notice.message, 0);
    const auto picture = box.render(kScale);
    keepPNG("home-in-use-notice.png", [&](const std::string& path) { return picture->writePNG(path); });
    ASSERT_EQ(picture->pixelWidth(), int(StartupNoticeBox::kWidth * kScale));
    EXPECT_GE(box.messageFrame().minX(), 16);
    EXPECT_LE(box.messageFrame().maxX(), StartupNoticeBox::kWidth - 16);
    EXPECT_LT(box.size().height, 200) << "a few lines, whatever the folder's path";

    const Ink ink = inkOf(box, *picture);
    EXPECT_GT(ink.title, 0);
    EXPECT_EQ(ink.messageLines, 2) << "the message wrapped once";
    EXPECT_GT(ink.button, 0) << "the button's word";
    EXPECT_EQ(ink.elsewhere, 0) << "text drawn past the box's margins";
}

TEST(StartupNoticeBox, AMessageLongerThanTheScreenEndsShortOfItAndKeepsTheButton)
{
    const std::string message = "无法使用这个数据目录：" + std::string(3000, 'x') + "。";
    struct Case {
        CGFloat mostHeight;
        const char* png;
    } cases[] = {{400, "long-notice.png"}, {150, "long-notice-low-screen.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mostHeight);
        const StartupNoticeBox box("提示", message, c.mostHeight);
        const auto picture = box.render(kScale);
        keepPNG(c.png, [&](const std::string& path) { return picture->writePNG(path); });
        EXPECT_LE(box.size().height, c.mostHeight);
        EXPECT_EQ(box.buttonFrame().maxY(), box.size().height) << "the button at the foot, within the box";

        const Ink ink = inkOf(box, *picture);
        EXPECT_GT(ink.title, 0);
        EXPECT_GE(ink.messageLines, 1);
        EXPECT_GT(ink.button, 0);
        EXPECT_EQ(ink.elsewhere, 0);
    }
    EXPECT_GT(StartupNoticeBox("提示", message, 0).size().height, 400) << "unbounded, the box holds it all";
}
