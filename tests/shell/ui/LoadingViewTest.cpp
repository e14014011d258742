/*
 * Checks the loading panel LoadingView puts over a view, and the short text messages that
 * LoadingView and LMProgressHUD show. The panel tests find the panel by its tag among the view's
 * own subviews and read its label by class. Hiding is left to a later turn of the main run loop,
 * so those tests turn the loop by hand before they look again. The message test moves the same
 * loop's clock to either side of the moment a message should go.
 */
#include "shell/ui/LMProgressHUD.h"
#include "shell/ui/LoadingView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace lumora;

// Looks at direct subviews only, so a panel nested deeper counts as absent. Null means no panel.
std::shared_ptr<UIView> panelOf(UIView& view)
{
    for (auto& subview : view.subviews())
        if (subview->tag() == LoadingView::kLoadingViewTag)
            return subview;
    return nullptr;
}

// An empty result can mean no panel, no label or an empty text, so a test of presence needs
// panelOf instead.
std::string panelText(UIView& view)
{
    auto panel = panelOf(view);
    auto label = panel ? uitest::findOfClass<UILabel>(*panel) : nullptr;
    return label ? label->text() : "";
}

TEST(LoadingView, PanelCentredOnTheView)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    LoadingView::showLoadingView(*view);

    auto panel = panelOf(*view);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), CGRectMake(0, 0, 320, 480));
    TextLayout::Style style;
    style.font = UIFont::systemFontOfSize(13);
    style.constraint = CGSizeMake(220, 480);
    // The 20 pt spinner and the measured text are centred together; neither the 5 pt gap nor the
    // label's fixed width of 90 enters the sum. A text 80 wide would give x = (320 - 100) * 0.5 =
    // 110 and a label at 135.
    const CGFloat x = (320 - (TextLayout::measure("正在载入...", style).width + 20)) * 0.5;
    auto spinner = uitest::findOfClass<UIActivityIndicatorView>(*panel);
    auto label = uitest::findOfClass<UILabel>(*panel);
    EXPECT_EQ(spinner->frame(), CGRectMake(x, 230, 20, 20));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(label->frame(), CGRectMake(x + 25, 230, 90, 20));
    EXPECT_EQ(label->font(), UIFont::systemFontOfSize(13));
    EXPECT_EQ(label->text(), "正在载入...");
}

TEST(LoadingView, SecondShowKeepsTheFirstPanel)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    LoadingView::showLoadingViewWithString(*view, "第一");
    LoadingView::showLoadingViewWithString(*view, "第二");
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(panelText(*view), "第一");
}

TEST(LoadingView, HideTakesEffectOnTheNextTurn)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    LoadingView::hideLoadingView(*view); // no panel: nothing
    LoadingView::showLoadingViewWithString(*view, "");
    LoadingView::hideLoadingView(*view);
    // The hide has only been queued, so the panel is still in place until the loop turns.
    EXPECT_TRUE(panelOf(*view));
    RunLoop::main().runPending();
    EXPECT_FALSE(panelOf(*view));
}

TEST(LoadingView, ShownAgainRightAfterAHideStaysUp)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    LoadingView::showLoadingViewWithString(*view, "旧");
    LoadingView::hideLoadingView(*view);
    // The first hide is still pending here. This show must not be dropped as a second show over a
    // standing panel would be, and the pending hide must not take the new panel with it.
    LoadingView::showLoadingViewWithString(*view, "新");
    RunLoop::main().runPending();
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(panelText(*view), "新");
}

TEST(LoadingView, HideFromAnotherThread)
{
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    LoadingView::showLoadingView(*view);
    // The join makes sure the hide was asked for before the main loop is run, and keeps the
    // captured view alive while the thread uses it.
    std::thread([&] { LoadingView::hideLoadingView(*view); }).join();
    RunLoop::main().runPending();
    EXPECT_FALSE(panelOf(*view));
}

// The two text toasts: the view's own (one line, lower, 1.5 s) and the client's standard one.
TEST(LoadingView, TextToasts)
{
    struct Case {
        const char* name;
        // Gives back the message it showed, so both kinds go through the same checks below.
        std::function<std::shared_ptr<ProgressHUD>(UIView&)> show;
        std::string label, details;
        CGFloat yOffset;
        double seconds;
    };
    const Case cases[] = {
        {"showHudMessage",
         [](UIView& v) {
             LoadingView::showHudMessage(v, "已复制");
             return uitest::findOfClass<ProgressHUD>(v);
         },
         "已复制", "", 40, 1.5},
        {"LMProgressHUD",
         [](UIView& v) { return LMProgressHUD::showMessage("请先登录", v, {}, 77); }, "", "请先登录", 0, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
        auto hud = c.show(*view);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->mode(), ProgressHUDModeText);
        EXPECT_EQ(hud->labelText(), c.label);
        EXPECT_EQ(hud->detailsLabelText(), c.details);
        EXPECT_EQ(hud->margin(), 10);
        EXPECT_EQ(hud->yOffset(), c.yOffset);
        // Brackets the end: at 1.45 s of a 1.5 s message it is still attached, and once the full
        // time and the fade have passed it is gone.
        RunLoop::main().advance(seconds(c.seconds - 0.05));
        EXPECT_EQ(hud->superview(), view.get());
        RunLoop::main().advance(seconds(0.05 + ProgressHUD::kAnimationDuration));
        EXPECT_EQ(hud->superview(), nullptr);
    }
    // The last argument becomes the message's tag, by which its host view can find it.
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    LMProgressHUD::showMessage("请先登录", *view, {}, 77);
    EXPECT_TRUE(view->viewWithTag(77));
}

} // namespace
