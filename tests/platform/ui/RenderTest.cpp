#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace lumora;

namespace {

// A title bar, a rounded bordered button, a faded panel and Chinese text: the drawing runs and
// puts the colours where the views are. The PNG is kept for a look.
TEST(Render, SmallScreenDrawsItsViews)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 200));
    window->setBackgroundColor(UIColor::rgb255(255, 249, 241));
    window->makeKeyAndVisible();
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, 320, 44));
    bar->setBackgroundColor(UIColor::rgb255(38, 38, 38));
    auto title = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    title->setText("我的关注");
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::systemFontOfSize(18));
    title->setTextAlignment(NSTextAlignmentCenter);
    bar->addSubview(title);
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(20, 70, 120, 40));
    button->setBackgroundColor(UIColor::rgb255(230, 80, 60));
    button->layer().setCornerRadius(8);
    button->layer().setBorderWidth(2);
    button->layer().setBorderColor(UIColor::whiteColor());
    button->setTitle("发送礼物", UIControlStateNormal);
    auto panel = std::make_shared<UIView>(CGRectMake(180, 70, 120, 100));
    panel->setBackgroundColor(UIColor::blueColor());
    panel->setAlpha(0.5);
    auto note = std::make_shared<UILabel>(CGRectMake(20, 130, 140, 60));
    note->setNumberOfLines(0);
    note->setFont(UIFont::systemFontOfSize(13));
    note->setText("正在载入... 一段会换行的说明文字");
    auto field = std::make_shared<UITextField>(CGRectMake(170, 175, 140, 22));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setFont(UIFont::systemFontOfSize(13));
    field->setPlaceholder("请输入密码");
    for (auto& v : std::initializer_list<std::shared_ptr<UIView>>{bar, button, panel, note, field})
        window->addSubview(v);

    auto shot = ViewRenderer::render(*window);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 640);
    EXPECT_EQ(shot->pixelHeight(), 400);
    EXPECT_EQ(shot->pixelAt(4, 4), 0xFF262626u);                       // bar
    EXPECT_EQ(shot->pixelAt(2 * 22, 2 * 90), 0xFFE6503Cu);             // button body
    EXPECT_EQ(shot->pixelAt(2 * 20 + 1, 2 * 70 + 1), 0xFFFFF9F1u);     // outside the rounded corner: window shows
    uint32_t faded = shot->pixelAt(2 * 290, 2 * 80);                  // half blue over the cream window
    EXPECT_NEAR(int(faded & 0xFF), (255 + 241) / 2, 2);

    bool whiteText = false;  // some white glyph pixels inside the title's box
    for (int x = 120; x < 520 && !whiteText; ++x)
        for (int y = 24; y < 64 && !whiteText; ++y)
            whiteText = shot->pixelAt(x, y) == 0xFFFFFFFFu;
    EXPECT_TRUE(whiteText);

    auto out = std::filesystem::temp_directory_path() / "lumora-ui-render.png";
    EXPECT_TRUE(shot->writePNG(out.string()));
}

} // namespace
