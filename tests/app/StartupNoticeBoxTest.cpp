// The window a start-up notice opens shows its picture: every line inside the box, the long
// ones wrapped rather than run past its edges or cut, and the button's word on the button.
#include "app/HomeInUseNotice.h"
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

} // namespace

TEST(StartupNoticeBox, WrapsEveryLineInsideTheBoxOverItsButton)
{
    // Each of its two lines, the Chinese and the English with the folder, is longer than the
    // box is wide.
    const auto notice = homeInUseNotice("/home/someone/.local/share/lumora/profiles/a-home-folder-with-a-long-name",
                                        "4242", true, false);
    const StartupNoticeBox box(notice.text);
    const auto picture = box.render(kScale);
    keepPNG("home-in-use-notice.png", [&](const std::string& path) { return picture->writePNG(path); });
    ASSERT_EQ(picture->pixelWidth(), int(StartupNoticeBox::kWidth * kScale));

    const CGRect text = box.textFrame();
    const CGRect button = box.buttonFrame();
    EXPECT_GE(text.minX(), 16);
    EXPECT_LE(text.maxX(), StartupNoticeBox::kWidth - 16);
    int inkOutside = 0, inkOnButton = 0, textLines = 0;
    bool textInRowAbove = false;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        bool textInRow = false;
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            if (!isInk(picture->pixelAt(x, y)))
                continue;
            textInRow = textInRow || inside(text, x, y);
            inkOnButton += inside(button, x, y);
            inkOutside += !inside(text, x, y) && !inside(button, x, y);
        }
        // A line of text is a run of rows with ink, apart from the next by a gap.
        textLines += textInRow && !textInRowAbove;
        textInRowAbove = textInRow;
    }
    EXPECT_EQ(inkOutside, 0) << "text drawn past the box's margins";
    EXPECT_GE(textLines, 4) << "both lines wrapped";
    EXPECT_GT(inkOnButton, 0) << "the button's word";
}
