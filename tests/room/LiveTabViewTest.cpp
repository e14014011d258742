// The room's tab view with its pages, the loading view over the video and the login overlay.
#include "room/LiveLoadingView.h"
#include "room/LiveTabView.h"
#include "shell/ui/EmptyListNote.h"
#include "shell/ui/LiveNotLoginView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora;
using Log = std::vector<std::string>;

// Both callbacks write into one log, so a test can check their order relative to each other as
// well as their arguments.
struct TabRecorder : LiveTabViewDelegate {
    Log calls;
    void showBottomView(bool show) override { calls.push_back(show ? "bar shown" : "bar hidden"); }
    void LiveTabViewDidSelectedAtIndex(LiveTabView*, int index) override { calls.push_back("page " + std::to_string(index)); }
};

class LiveTabViewTest : public testing::Test {
protected:
    // Declared before tabs, so it exists before the page callbacks that write to it are made, and
    // it is destroyed after the fixture's pointer to the view.
    Log lists; // what the list pages were asked
    std::shared_ptr<TabRecorder> room = std::make_shared<TabRecorder>();
    std::shared_ptr<LiveTabView> tabs = LiveTabView::initWithFrame(
        CGRectMake(0, 0, 320, 300), "60001", "20001", listPage("audience"), listPage("fans"));

    // The recorder is attached after the view is built, so nothing the view may report during
    // construction reaches room->calls.
    void SetUp() override { tabs->setDelegate(room); }

    // Makes a page from a plain view and two callbacks, one to load and one to clear. The name
    // goes in front of each log entry, which lets the audience and fans pages share one log. The
    // callbacks hold this, so they must not run after the fixture is gone.
    LiveTabListPage listPage(const std::string& name)
    {
        return {std::make_shared<UIView>(),
                [this, name](const std::string& roomId, const std::string& starId) {
                    lists.push_back(name + " load " + roomId + " " + starId);
                },
                [this, name] { lists.push_back(name + " clear"); }};
    }
    void scrollTo(CGFloat x) { tabs->m_scrollView()->setContentOffset(CGPointMake(x, 0)); }
    CGFloat arrowX() const { return tabs->m_arrowImgView()->frame().origin.x; }
    // Hands over the log and empties it, so the next expectation sees just the calls made since.
    Log take(Log& log) { return std::exchange(log, {}); }
};

TEST_F(LiveTabViewTest, ThePageChangesOnceTheOffsetPassesTheMiddleBetweenTwoPages)
{
    // Pages are 320 wide, so the middles lie at 160, 480 and 800. 159 still belongs to page 0 and
    // 161 to page 1. 801 and 959 both fall on page 3, and the last entry jumps back across several
    // pages at once.
    const std::pair<CGFloat, int> offsets[] = {{159, 0}, {161, 1}, {479, 1}, {481, 2}, {801, 3}, {959, 3}, {0, 0}};
    for (const auto& [x, page] : offsets) {
        scrollTo(x);
        EXPECT_EQ(tabs->curTabIndex(), page) << "offset " << x;
    }
    // Seven offsets give four changes: 159, 479 and 959 stay on the current page and report
    // nothing. For each change the page call comes before the bar call, and the bar is shown on
    // pages 0 and 1 and hidden on 2 and 3.
    EXPECT_EQ(room->calls, (Log{"page 1", "bar shown", "page 2", "bar hidden", "page 3", "bar hidden", "page 0", "bar shown"}));
    // The arrow ends under the public tab: x = 0 + (60 - 15) / 2.
    EXPECT_EQ(arrowX(), 22.5);
}

TEST_F(LiveTabViewTest, TabsScrollToTheirPagesAndTheShownTabStaysPut)
{
    struct Step {
        LiveTabView::Page tab;
        CGFloat offset;
        CGFloat arrow; // the button's x + (its width - 15) / 2
        Log lists;
    };
    // Each row starts from the tab the previous row left shown, so the order matters. The audience
    // button starts at 116 and is 119 wide, which puts the arrow at 116 + (119 - 15) / 2 = 168.
    // The public tab expects 23 at first and 22.5 at the end, because tapping the shown tab does
    // not place the arrow again. When one list replaces another, the old one is cleared before the
    // new one loads.
    const Step steps[] = {
        {LiveTabView::PublicChat, 0, 23, {}}, // shown already: nothing moves (the arrow as built)
        {LiveTabView::PrivateChat, 320, 80.5, {}},
        {LiveTabView::Audience, 640, 168, {"audience load 60001 20001"}},
        {LiveTabView::Audience, 640, 168, {}},
        {LiveTabView::FansTop, 960, 270, {"audience clear", "fans load 60001 20001"}},
        {LiveTabView::Audience, 640, 168, {"fans clear", "audience load 60001 20001"}},
        {LiveTabView::PublicChat, 0, 22.5, {"audience clear"}},
    };
    for (const auto& step : steps) {
        uitest::tap(*tabs->tabButton(step.tab));
        EXPECT_EQ(tabs->m_scrollView()->contentOffset().x, step.offset) << "tab " << step.tab;
        EXPECT_EQ(arrowX(), step.arrow) << "tab " << step.tab;
        // Taking the log in every round keeps the row that taps Audience again honest: a repeated
        // load would show up there.
        EXPECT_EQ(take(lists), step.lists) << "tab " << step.tab;
    }
}

TEST_F(LiveTabViewTest, AfterAStarChangeTheListsFollowTheNewRoomAndStar)
{
    uitest::tap(*tabs->tabButton(LiveTabView::Audience));
    // Drops the load caused by the tap, so the next check sees the room change alone.
    take(lists);
    tabs->changeRoom("60002", "20002");
    EXPECT_EQ(take(lists), (Log{"audience clear", "audience load 60002 20002"}));
    // A refresh of the shown audience page loads without clearing first, unlike a room change.
    tabs->updateAudienceData();
    EXPECT_EQ(take(lists), (Log{"audience load 60002 20002"}));
    // The fans page was not shown when the room changed, yet it loads with the new ids: they are
    // read when the page opens.
    uitest::tap(*tabs->tabButton(LiveTabView::FansTop));
    EXPECT_EQ(take(lists), (Log{"audience clear", "fans load 60002 20002"}));

    uitest::tap(*tabs->tabButton(LiveTabView::PublicChat));
    take(lists);
    tabs->changeRoom("60003", "20003"); // no list shown: nothing to reload now
    tabs->updateAudienceData();         // nor while the audience page is not shown
    EXPECT_TRUE(lists.empty());
    // The ids given while no list was shown must have been kept for this moment.
    uitest::tap(*tabs->tabButton(LiveTabView::Audience));
    EXPECT_EQ(take(lists), (Log{"audience load 60003 20003"}));
}

TEST_F(LiveTabViewTest, ThePrivatePageSaysItIsEmptyUntilItsFirstLine)
{
    // Looks the note up afresh on each call, because it is expected to disappear. The result is
    // null when no note is shown or when it is not a label.
    auto note = [&] { return std::dynamic_pointer_cast<UILabel>(EmptyListNote::shownOver(*tabs->privateChatView())); };
    ASSERT_TRUE(note());
    EXPECT_EQ(note()->text(), "暂无私聊消息");
    EXPECT_TRUE(tabs->privateChatView()->frame().contains(note()->center()));
    // The first argument is true for a public line and false for a private one, matching issecrect
    // 0 and 1 in the text.
    tabs->loadChatMsg(true, R"({"cmd":501,"content":{"chatmsg":"大家好","issecrect":0}})");
    EXPECT_TRUE(note()) << "a public line leaves the private page empty";
    tabs->loadChatMsg(false, R"({"cmd":501,"content":{"chatmsg":"悄悄话","issecrect":1}})");
    EXPECT_FALSE(note());
}

TEST_F(LiveTabViewTest, TheAudienceCountSitsRightOfTheIconBothCentredInTheButton)
{
    const auto& icon = tabs->m_audienceImgView();
    const auto& count = tabs->m_audienceNumLabel();
    // The edges of the audience button, 119 apart. With the 53 wide icon alone, the icon starts at
    // 116 + (119 - 53) / 2 = 149.
    const CGFloat buttonLeft = 116, buttonRight = 235;

    EXPECT_EQ(count->text(), "");
    EXPECT_EQ(icon->frame().origin.x, buttonLeft + (119 - 53) / 2.0);

    tabs->updateAudienceNum(123);
    EXPECT_EQ(count->text(), "(123)");
    EXPECT_GT(count->frame().size.width, 0);
    EXPECT_EQ(count->frame().origin.x, icon->frame().origin.x + 53);
    const CGFloat leftSpace = icon->frame().origin.x - buttonLeft;
    const CGFloat rightSpace = buttonRight - (count->frame().origin.x + count->frame().size.width);
    // The label's width depends on the font, so the test compares the space on both sides instead
    // of fixed positions. The tolerance absorbs rounding in the sums.
    EXPECT_NEAR(leftSpace, rightSpace, 1e-9);

    // Zero gives an empty text, not "(0)", and the icon must return to where it stood without a
    // count.
    tabs->updateAudienceNum(0);
    EXPECT_EQ(count->text(), "");
    EXPECT_EQ(icon->frame().origin.x, buttonLeft + (119 - 53) / 2.0);
}

TEST(LiveLoadingView, PlainTextStopsTheAnimationAndAnimatedTextRestartsIt)
{
    auto loading = LiveLoadingView::initWithFrame(CGRectMake(0, 0, 320, 240));
    const auto& label = loading->m_playerTxtLabel();
    const auto& animation = loading->m_playerAniImgView();
    EXPECT_EQ(label->text(), "视频正在加载中");
    EXPECT_TRUE(animation->isAnimating());
    // Text and animation are centred together, the animation right after the text.
    EXPECT_EQ(label->frame().origin.x + label->frame().size.width, animation->frame().origin.x);
    // The animation is 32 wide and counts towards the centred width. A text 120 wide would start
    // at (320 - 120 - 32) / 2 = 84, with the animation from 204 to 236 and 84 left on the right.
    EXPECT_EQ(label->frame().origin.x, (320 - label->frame().size.width - 32) / 2);

    // Hidden first, so the check below proves that setting a text brings the view back.
    loading->setHidden(true);
    loading->setLoadingText("主播暂时离开");
    EXPECT_FALSE(loading->isHidden());
    EXPECT_FALSE(animation->isAnimating());
    EXPECT_EQ(label->text(), "主播暂时离开");
    // With the animation stopped its 32 points no longer count: a text 120 wide would now start at
    // 100.
    EXPECT_EQ(label->frame().origin.x, (320 - label->frame().size.width) / 2);

    loading->startTextAnimating("正在重新连接");
    EXPECT_TRUE(animation->isAnimating());
    EXPECT_EQ(label->frame().origin.x + label->frame().size.width, animation->frame().origin.x);
}

struct LoginRecorder : LiveNotLoginViewDelegate {
    int logins = 0;
    void login() override { ++logins; }
};

TEST(LiveNotLoginView, ItsButtonAsksForALoginAndAnyTapSlidesItAway)
{
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto delegate = std::make_shared<LoginRecorder>();
    // The tap outside the button comes first because the recorder is shared by both rounds: the
    // count must still be 0 after it and 1 after the button. A new overlay is needed each time,
    // since a tap removes it.
    for (const bool onButton : {false, true}) {
        auto overlay = LiveNotLoginView::initWithFrame(UIScreen::mainScreen().bounds());
        overlay->setM_delegate(delegate);
        window->addSubview(overlay);
        const CGFloat bottom = overlay->bounds().size.height;
        uitest::tapAt(*overlay, onButton ? CGPointMake(275, bottom - 25) : CGPointMake(160, 100));
        EXPECT_EQ(delegate->logins, onButton ? 1 : 0);
        // Checks at 0.3 s and 0.45 s bracket the end of the slide: the overlay is still attached
        // at the first and gone at the second.
        RunLoop::main().advance(seconds(0.3));
        EXPECT_TRUE(overlay->superview()) << "still sliding";
        RunLoop::main().advance(seconds(0.15));
        EXPECT_FALSE(overlay->superview());
    }
}

// The bar hides what lies under it (in a room, the gift panel's count and send button): drawn
// over two different grounds, its pixels are the same.
TEST(LiveNotLoginView, ItsBarHidesWhatLiesUnderIt)
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto drawnOver = [&](UIColor ground) {
        auto under = std::make_shared<UIView>(screen);
        under->setBackgroundColor(ground);
        under->addSubview(LiveNotLoginView::initWithFrame(screen));
        return ViewRenderer::render(*under, 1);
    };
    const auto overRed = drawnOver(UIColor::redColor());
    const auto overGreen = drawnOver(UIColor::greenColor());
    const int bottom = int(screen.size.height);
    int differing = 0;
    // Samples every fourth point in the lowest 48 rows. Counting the differences gives one number
    // on failure instead of a message per pixel.
    for (int y = bottom - 48; y < bottom; y += 4)
        for (int x = 0; x < int(screen.size.width); x += 4)
            differing += overRed->pixelAt(x, y) != overGreen->pixelAt(x, y);
    EXPECT_EQ(differing, 0);
    // Guards the check above: if the two grounds looked alike everywhere, the bar would pass
    // without hiding anything.
    EXPECT_NE(overRed->pixelAt(160, 100), overGreen->pixelAt(160, 100)) << "above the bar the room shows";
}

} // namespace
