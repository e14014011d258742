// The room's bottom bar in a window of the room's size: its boards, the keyboard, the emoji
// board and the flights, driven by touches and typing.
#include "room/LiveBottomView.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/Typing.h"
#include "platform/ui/testing/ViewQuery.h"
#include "room/BarChatInput.h"
#include "tests/room/BottomBarHost.h"

#include <gmock/gmock.h>

namespace {

using namespace lumora;
using testing::ElementsAre;

// The bar's height while its input holds a single line; the expected tops and the growth test are
// reckoned from it.
constexpr CGFloat kBarHeight = 75;

// Keeps the room's calls as strings in one list, so a test checks their order and arguments
// together. The acting calls are only counted, which keeps them out of the lists that tests
// compare.
struct RoomRecorder : LiveBottomViewDelegate {
    std::vector<std::string> calls;
    int acting = 0;
    void clickSendChatMessage(const std::string& text, bool isPublic) override
    {
        calls.push_back((isPublic ? "public " : "private ") + text);
    }
    void clickPrivateMsgButton(bool selected) override { calls.push_back(selected ? "private page" : "public page"); }
    void clickOptionAtIndex(size_t index) override { calls.push_back("option " + std::to_string(index)); }
    void clickSendStarButton() override { calls.push_back("star"); }
    void clickSendGiftButton() override { calls.push_back("gift"); }
    void liveBottomViewIsActing(LiveBottomView*) override { ++acting; }
};

// `bar` and `input` are references into the bar that `host` holds, so `host` must stay declared
// before them: members are initialized in order of declaration.
struct LiveBottomViewTest : testing::Test {
    BottomBarHost<LiveBottomView> host{kBarHeight};
    LiveBottomView& bar = *host.bar;
    std::shared_ptr<RoomRecorder> room = std::make_shared<RoomRecorder>();
    UITextView& input = *bar.m_textView->internalTextView();

    void SetUp() override { bar.setDelegate(room); }
    CGFloat barTop() const { return bar.frame().origin.y; }
    // Where the bar's top lies when it rides on a board or the keyboard, both taken as 216 high.
    CGFloat raisedTop() const { return host.height() - 216 - kBarHeight; }
    // Moves the loop's time on by a second, so that a board's slide is over before frames are
    // read. A star's flight lasts 1.6 s and would outlive it.
    void settle() { RunLoop::main().advance(seconds(1)); }
};

// What the bar shows after a run of the viewer's actions.
struct BoardCase {
    const char* name;
    // Words that the test turns into touches, typing or calls. A word it does not know does
    // nothing, so a misspelt one would show only through the row's expected state.
    std::vector<const char*> actions;
    int32_t type;
    size_t emojiBoards, optionBoards;
    bool typing; // the input is the first responder
    bool raised; // the bar rides on a board or the keyboard
};

// The two board buttons differ on a second tap: emoji hands over to the keyboard, while option
// closes everything.
const BoardCase kBoardCases[] = {
    {"emoji", {"emoji"}, LiveBottomView::EmojiBoard, 1, 0, false, true},
    {"emoji twice types again", {"emoji", "emoji"}, LiveBottomView::Keyboard, 0, 0, true, true},
    {"option", {"option"}, LiveBottomView::OptionBoard, 0, 1, false, true},
    {"option twice closes", {"option", "option"}, LiveBottomView::None, 0, 0, false, false},
    {"input", {"input"}, LiveBottomView::Keyboard, 0, 0, true, true},
    {"input then emoji", {"input", "emoji"}, LiveBottomView::EmojiBoard, 1, 0, false, true},
    {"emoji then option", {"emoji", "option"}, LiveBottomView::OptionBoard, 0, 1, false, true},
    {"option then input", {"option", "input"}, LiveBottomView::Keyboard, 0, 0, true, true},
    {"gift closes", {"option", "gift"}, LiveBottomView::None, 0, 0, false, false},
    {"star closes", {"emoji", "star"}, LiveBottomView::None, 0, 0, false, false},
    {"return closes", {"input", "return"}, LiveBottomView::None, 0, 0, false, false},
    {"room hides all", {"input", "hide"}, LiveBottomView::None, 0, 0, false, false},
};

TEST_F(LiveBottomViewTest, BoardsFollowTheViewersActions)
{
    for (const auto& c : kBoardCases) {
        // Each row gets a new bar, hiding the fixture's, so no board is left over from the row
        // before. The row sets no delegate on it: gift and star have to close the board without
        // the recorder's help.
        BottomBarHost<LiveBottomView> host{kBarHeight};
        auto& bar = *host.bar;
        // Copied into a std::string so that == compares the words and not the pointers.
        for (std::string action : c.actions) {
            if (action == "emoji")
                uitest::tap(*bar.m_emojiBtn);
            else if (action == "option")
                uitest::tap(*bar.m_optionBtn);
            else if (action == "input")
                uitest::tap(*bar.m_textView->internalTextView());
            else if (action == "return")
                uitest::type(*bar.m_textView->internalTextView(), "\n");
            else if (action == "gift")
                uitest::tap(*bar.m_giftBtn);
            else if (action == "star")
                uitest::tap(*bar.m_sendStarBtn);
            else if (action == "hide")
                bar.hideAllActions();
            // Settling after each action lets the next one start from a board at rest; the test of
            // a board asked for again covers the overlap.
            settle();
        }
        EXPECT_EQ(bar.curShowType(), c.type) << c.name;
        EXPECT_EQ(host.countOf<EmojiBoardView>(), c.emojiBoards) << c.name;
        EXPECT_EQ(host.countOf<OptionBoardView>(), c.optionBoards) << c.name;
        EXPECT_EQ(bar.m_emojiBtn->isSelected(), c.emojiBoards == 1) << c.name;
        EXPECT_EQ(bar.m_optionBtn->isSelected(), c.optionBoards == 1) << c.name;
        EXPECT_EQ(bar.m_textView->internalTextView()->isFirstResponder(), c.typing) << c.name;
        // raisedTop() measures the fixture's host and not this row's. The two agree because both
        // are made with kBarHeight.
        EXPECT_EQ(bar.frame().origin.y, c.raised ? raisedTop() : host.height() - kBarHeight) << c.name;
        EXPECT_EQ(bar.frame().size.height, kBarHeight) << c.name;
        // The option button's picture is turned only while its board is open.
        EXPECT_EQ(bar.addimageview->transform().isIdentity(), c.optionBoards == 0) << c.name;
    }
}

TEST_F(LiveBottomViewTest, OnlyAChangeOfBoardTellsTheRoom)
{
    // A new bar already shows None, so this is no change and the room hears nothing.
    bar.setCurShowType(LiveBottomView::None);
    EXPECT_EQ(room->acting, 0);
    bar.setCurShowType(LiveBottomView::OptionBoard);
    EXPECT_EQ(room->acting, 2) << "before the old board goes and after the new one comes";
    EXPECT_TRUE(bar.isActing());
    bar.setCurShowType(LiveBottomView::OptionBoard);
    EXPECT_EQ(room->acting, 2);
}

TEST_F(LiveBottomViewTest, ABoardAskedForAgainWhileGoingDownComesBack)
{
    bar.setCurShowType(LiveBottomView::EmojiBoard);
    settle();
    bar.setCurShowType(LiveBottomView::None);
    // With no settling in between, the first board is still on its way out. The end of that slide
    // must not take away the board that was asked for again.
    bar.setCurShowType(LiveBottomView::EmojiBoard); // before the old board has left
    settle();
    // Stops here when the board is missing, as the next lines read its superview and frame.
    ASSERT_EQ(host.countOf<EmojiBoardView>(), 1u);
    EXPECT_EQ(bar.m_emojiView->superview(), host.room.get());
    EXPECT_EQ(bar.m_emojiView->frame().origin.y, host.height() - 216);
}

TEST_F(LiveBottomViewTest, TypedTextIsSentByReturnAndStaysUntilTheRoomClearsIt)
{
    uitest::type(input, "大家好");
    EXPECT_EQ(bar.m_textView->text(), "大家好");
    // Return sends the line and does not become part of the text.
    uitest::type(input, "\n");
    EXPECT_THAT(room->calls, ElementsAre("public 大家好"));
    EXPECT_EQ(bar.m_textView->text(), "大家好");
    bar.clearTextViewData();
    EXPECT_EQ(bar.m_textView->text(), "");

    uitest::type(input, "\n");
    EXPECT_EQ(room->calls.size(), 1u) << "an empty input sends nothing";
}

TEST_F(LiveBottomViewTest, ThePrivateSwitchMakesLinesPrivate)
{
    uitest::tap(*bar.m_privateMsgBtn);
    uitest::type(input, "悄悄话\n");
    // Nothing has cleared the input, so the next return sends the same words again, this time as
    // public. The list has no "public page" entry, as this call changes the switch without telling
    // the delegate.
    bar.selectedPrivateMsgBtn(false); // the room switches back, without hearing of it again
    uitest::type(input, "\n");
    EXPECT_THAT(room->calls, ElementsAre("private page", "private 悄悄话", "public 悄悄话"));
}

TEST_F(LiveBottomViewTest, TheEmojiBoardTypesDeletesAndSendsCodes)
{
    uitest::tap(*bar.m_emojiBtn);
    settle();
    auto& pages = *bar.m_emojiView->emojiScrollView();
    // Emoji tags count from 1, so base + 1 is the first code, [微笑].
    uitest::tap(*pages.viewWithTag(EmojiBoardView::kEmojiTagBase + 1));
    // The sixtieth is on the third page, off screen.
    std::dynamic_pointer_cast<UIButton>(pages.viewWithTag(EmojiBoardView::kEmojiTagBase + 60))
        ->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(bar.m_textView->text(), "[微笑][麦克风]");
    // Called directly, as the board would call it. One delete takes the whole code [麦克风], not just
    // its closing bracket.
    bar.emojiBoardViewDeleteEmoji();
    EXPECT_EQ(bar.m_textView->text(), "[微笑]");

    uitest::tap(*bar.m_emojiView->subviews().back()); // the board's send key
    EXPECT_THAT(room->calls, ElementsAre("public [微笑]"));
    EXPECT_EQ(bar.curShowType(), LiveBottomView::None);
}

TEST(LiveBottomViewLifetime, ABarThatHasGoneHearsNoKeyboard)
{
    auto& center = NotificationCenter::defaultCenter();
    // Other objects may be observing already, so the test compares with the count before the bar
    // and not with zero.
    const size_t before = center.observerCount();
    {
        auto bar = LiveBottomView::initWithFrame(CGRectMake(0, 0, 320, kBarHeight));
        EXPECT_GT(center.observerCount(), before);
    }
    // Leaving the block drops the only reference to the bar, which must take its observers with
    // it. Showing the keyboard afterwards would otherwise call into a bar that no longer exists.
    EXPECT_EQ(center.observerCount(), before);
    UIKeyboard::show();
    UIKeyboard::hide();
}

TEST(BackEmojiString, RemovesTheLastCodeOrCharacter)
{
    // An empty input gives nullopt, which tells "nothing to delete" from a deletion that leaves
    // "". In "a]" no bracket opens a code, so only the last character goes.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"你好[微笑]", "你好"},
        {"[微笑]好", "[微笑]"},
        {"a]", "a"},
        {"ab", "a"},
        {"a😀", "a"}, // a character of two UTF-16 units goes whole
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(BarChatInput::backEmojiStringWithOriginString(text), expected) << text;
}

TEST_F(LiveBottomViewTest, TheInputGrowsUpwardsKeepingTheBarsBottomEdge)
{
    uitest::tap(input);
    const CGFloat bottom = bar.frame().maxY(); // on the keyboard
    uitest::type(input, "一行写不下的话一行写不下的话一行写不下的话一行写不下的话");
    EXPECT_GT(bar.frame().size.height, kBarHeight);
    // With the bottom edge fixed, the added height moves the top: a bar growing from 75 to 95
    // starts 20 points higher.
    EXPECT_EQ(bar.frame().maxY(), bottom);
    bar.clearTextViewData();
    EXPECT_EQ(bar.frame().size.height, kBarHeight);
    EXPECT_EQ(bar.frame().maxY(), bottom);
}

TEST_F(LiveBottomViewTest, TheOptionBoardPassesTheTappedItemOn)
{
    uitest::tap(*bar.m_optionBtn);
    settle();
    // An item's tag is kFirstTag plus its index, and that index is what the room receives:
    // FlyScreen arrives as "option 1".
    uitest::tap(*bar.m_optionView->viewWithTag(OptionBoardView::kFirstTag + OptionBoardView::FlyScreen));
    uitest::tap(*uitest::findByText(*bar.m_optionView, "本场动态")); // a title does what its icon does
    EXPECT_THAT(room->calls, ElementsAre("option 1", "option 3"));
    EXPECT_EQ(bar.curShowType(), LiveBottomView::OptionBoard) << "the room closes it";
}

// Whether some pixel of `box` is much darker than the background, as words that read on it.
bool hasInkOn(const UIImage& picture, const CGRect& box, uint32_t background)
{
    // Adds the three colour bytes, 0 to 765, and leaves alpha out. On a white background a pixel
    // counts as ink below 465. A background of 300 or less can never show ink by this measure, so
    // it suits light boards only.
    auto brightness = [](uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); };
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
        for (int x = int(box.minX()); x < int(box.maxX()); ++x)
            if (brightness(picture.pixelAt(x, y)) < brightness(background) - 300)
                return true;
    return false;
}

// The bar on its option board, drawn for a look (kept with the test binary's files).
TEST_F(LiveBottomViewTest, TheBarAndItsOptionBoardDraw)
{
    // Fills in the name, the vote button and the star badge, so that the kept picture shows them
    // too.
    bar.updatePrivaterName("小星星");
    bar.hideVoteButton(false);
    bar.updateGetStarNumber(5);
    uitest::tap(*bar.m_optionBtn);
    settle();
    ASSERT_TRUE(ViewRenderer::renderToPNG(*host.room, (AppFolders::home() / "bottom-bar.png").string(), 1));
    auto picture = ViewRenderer::render(*host.room, 1);
    ASSERT_TRUE(picture);
    // Two points inside the board's top left corner, clear of icons and titles, stands for the
    // plain board in the checks below.
    const uint32_t boardColour = picture->pixelAt(2, int(bar.m_optionView->frame().minY()) + 2);
    for (size_t item = 0; item < OptionBoardView::kItemCount; ++item) {
        auto icon = bar.m_optionView->viewWithTag(OptionBoardView::kFirstTag + int(item));
        // Icons and titles are placed within their own superviews, so their boxes are converted to
        // the room's points before pixels are read.
        const CGRect box = icon->superview()->convertRectToView(icon->frame(), host.room.get());
        // Left of the glyph in the middle of each icon, where its disc is.
        EXPECT_NE(picture->pixelAt(int(box.minX() + 8), int(box.midY())), boardColour) << "icon " << item << " is drawn";
        auto title = uitest::findByText(*bar.m_optionView, bar.m_optionView->titleList()[item]);
        const CGRect words = title->superview()->convertRectToView(title->frame(), host.room.get());
        EXPECT_TRUE(hasInkOn(*picture, words, boardColour)) << "title " << item << " reads on the board";
    }
}

TEST_F(LiveBottomViewTest, BadgesAndTheChatTarget)
{
    bar.updatePrivaterName("小星星");
    EXPECT_EQ(bar.m_privateNameLabel->text(), "小星星");
    bar.updatePrivaterName("");
    EXPECT_EQ(bar.m_privateNameLabel->text(), "");
    // The vote button starts hidden and appears only when the room asks for it.
    EXPECT_TRUE(bar.voteBtn->isHidden());
    bar.hideVoteButton(false);
    EXPECT_FALSE(bar.voteBtn->isHidden());
    bar.updateGetStarNumber(3);
    EXPECT_TRUE(bar.m_sendStarBtn->viewWithTag(BadgeButton::kBadgeTag));
}

// The star starts at 0 s and the vote at 0.2 s, and the checks fall at 0.2, 0.6, 1.55, 1.65 and
// 1.85 s. A flight is hidden shortly before it ends, and leaves the list and the room only at its
// end.
TEST_F(LiveBottomViewTest, FlightsLandOldestFirst)
{
    bar.startSendStarAnimation();
    RunLoop::main().advance(seconds(0.2));
    bar.startSendVoteAnimation();
    ASSERT_EQ(bar.starViewList().size(), 2u);
    // These copies keep both views alive after the bar has let go of them, so their superviews can
    // still be checked.
    auto star = bar.starViewList()[0], vote = bar.starViewList()[1];
    EXPECT_EQ(star->superview(), host.room.get());
    EXPECT_EQ(star->frame(), CGRectMake(200, barTop() + 5, 15, 15));
    EXPECT_EQ(vote->frame().size, CGSizeMake(53, 28));

    RunLoop::main().advance(seconds(0.4)); // 0.6 s into its flight: the star grows on its way
    const CALayerState shown = star->layer().presentationLayer();
    // Compares what is on screen with the view's own centre; they differ while the flight is under
    // way.
    EXPECT_NE(shown.position, star->center());
    EXPECT_GT(shown.transform.m11, 2.0);

    // At 1.55 s the star is hidden but its flight is not yet over. The vote is only 1.35 s into
    // its own and still shows.
    RunLoop::main().advance(seconds(0.95)); // past 1.5 s into the star's flight
    EXPECT_TRUE(star->isHidden());
    EXPECT_FALSE(vote->isHidden());
    RunLoop::main().advance(seconds(0.1)); // the star's flight of 1.6 s is over
    ASSERT_EQ(bar.starViewList().size(), 1u);
    EXPECT_EQ(bar.starViewList()[0], vote);
    EXPECT_EQ(star->superview(), nullptr);
    // At 1.85 s the vote is 1.65 s into its flight, so it has gone the same way as the star.
    RunLoop::main().advance(seconds(0.2));
    EXPECT_TRUE(bar.starViewList().empty());
    EXPECT_EQ(vote->superview(), nullptr);
}

} // namespace
