/*
 * Covers the emoji board from its tables to its touches. Plist tables map numbers, kept as text,
 * to bracketed codes; static functions turn a count of emojis into pages and slots; the board
 * shows them as buttons and reports presses to its delegate, which Recorder writes down as text.
 * The Board fixture sets the shared vip level before it builds a board, since that level decides
 * whether the second set of pages is offered, and sets it back to 0 afterwards.
 */
#include "shell/ui/EmojiBoardView.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Files.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/Touches.h"
#include "service/UserInfo.h"

#include <gtest/gtest.h>

namespace {

using lumora::CGRectMake;

// Looks up each number from 1 to the table's size, so a gap, or a key that is not such a number,
// makes a lookup fail. A failed ASSERT leaves only this helper, and the caller goes on with the
// next table.
void expectNumberedWithoutGaps(const EmojiDictionary& table)
{
    ASSERT_FALSE(table.empty());
    for (size_t n = 1; n <= table.size(); ++n) {
        const auto entry = table.find(std::to_string(n));
        ASSERT_NE(entry, table.end()) << n;
        EXPECT_EQ(entry->second.front(), '[');
        EXPECT_EQ(entry->second.back(), ']');
    }
}

TEST(EmojiTables, BundleTablesAreNumberedFromOneWithBracketedCodes)
{
    expectNumberedWithoutGaps(EmojiBoardView::getNomalEmojiDictionary());
    expectNumberedWithoutGaps(EmojiBoardView::getVipEmojiDictionary());
    // Looking up a vip code must lead to the same picture as its number with type 1. This would
    // fail if the code were answered from the normal table.
    for (const auto& [number, code] : EmojiBoardView::getVipEmojiDictionary())
        EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder(code), EmojiBoardView::emojiImageName(number, 1)) << code;
}

TEST(EmojiTables, ImageNameOfACodeComesFromTheTableThatHoldsIt)
{
    const std::string folder = "VARuz_ADA_Vavazu.bundle/EmojiSource/";
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder("[微笑]"), folder + "lumora_m1.png");
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder("[皇冠]"), folder + "lumora_mv_1.png");
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder("[不存在]"), std::nullopt);
    EXPECT_EQ(EmojiBoardView::EmojiImageNameFromCoder(""), std::nullopt);
}

TEST(EmojiTables, MissingOrDamagedFilesGiveWhatTheyCan)
{
    // The bundle folder is a global setting; it is kept here and put back at the end, as later
    // tests need the real tables.
    const auto bundle = lumora::AppFolders::bundle();
    const auto folder = lumora::AppFolders::caches() / "bundle" / "VARuz_ADA_Vavazu.bundle" / "EmojiSource";
    // One entry is a text, one a number and one an array; only the text may come through.
    ASSERT_TRUE(lumora::writeFileAtomically(folder / "Mixed.plist",
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                    "<key>1</key><string>[a]</string><key>2</key><integer>7</integer>"
                    "<key>3</key><array/></dict></plist>")));
    ASSERT_TRUE(lumora::writeFileAtomically(folder / "Broken.plist", std::string("<plist><dict><key>")));
    // This file is well formed, but its root is an array, so there are no keys to read.
    ASSERT_TRUE(lumora::writeFileAtomically(folder / "List.plist",
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>[a]</string></array></plist>")));
    // From here to the restoring line only EXPECT is used. A failing ASSERT would leave the
    // function and keep the wrong folder for the tests that follow.
    lumora::AppFolders::setBundle(lumora::AppFolders::caches() / "bundle");
    EXPECT_EQ(EmojiBoardView::readEmojiDictionary("Mixed"), (EmojiDictionary{{"1", "[a]"}}));
    EXPECT_TRUE(EmojiBoardView::readEmojiDictionary("Broken").empty());
    EXPECT_TRUE(EmojiBoardView::readEmojiDictionary("List").empty());
    EXPECT_TRUE(EmojiBoardView::readEmojiDictionary("Missing").empty());
    lumora::AppFolders::setBundle(bundle);
}

TEST(EmojiBoardPages, HoldTwentySevenEmojisEachAndAtLeastOne)
{
    // The counts sit on both sides of each limit: 27 fill one page, the 28th opens the second, and
    // 54 = 2 x 27 still fit on two. An empty table keeps one blank page.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {27, 1}, {28, 2}, {54, 2}, {55, 3}};
    for (const auto& [items, pages] : cases)
        EXPECT_EQ(EmojiBoardView::pageCount(items), pages) << items;
}

// A 320-point page 161 points high: gaps of 15.5 across and 9.8 down between 28-point slots.
constexpr lumora::CGSize kPage{320, 161};

TEST(EmojiBoardPages, LastSlotOfAFullPageIsTheDeleteKey)
{
    const auto slots = EmojiBoardView::slots(27, kPage);
    ASSERT_EQ(slots.size(), 28u);
    EXPECT_EQ(slots[0].emojiIndex, 0);
    // Seven columns leave 320 - 7 x 28 = 124 points for eight gaps of 15.5, and four rows leave
    // 161 - 4 x 28 = 49 for five gaps of 9.8.
    EXPECT_EQ(slots[0].frame, CGRectMake(15.5, 9.8, 28, 28));
    EXPECT_EQ(slots[26].emojiIndex, 26);
    EXPECT_EQ(slots[27].emojiIndex, EmojiBoardView::kDeleteKey);
    // Slot 27 = 3 x 7 + 6 lies in row 3, column 6, both counted from 0. A column step is 28 + 15.5
    // = 43.5 and a row step 28 + 9.8 = 37.8.
    EXPECT_DOUBLE_EQ(slots[27].frame.origin.x, 15.5 + 6 * 43.5);
    EXPECT_DOUBLE_EQ(slots[27].frame.origin.y, 9.8 + 3 * 37.8);
}

TEST(EmojiBoardPages, EmojisBeyondAPageStartTheNextWithADeleteKeyAfterTheLast)
{
    const auto two = EmojiBoardView::slots(28, kPage);
    ASSERT_EQ(two.size(), 30u);
    EXPECT_EQ(two[27].emojiIndex, EmojiBoardView::kDeleteKey);
    // Past the first page the slot number runs ahead of the emoji index, because the delete key
    // took one slot: slot 28 holds emoji 27.
    EXPECT_EQ(two[28].emojiIndex, 27);
    EXPECT_EQ(two[28].frame, CGRectMake(320 + 15.5, 9.8, 28, 28));
    EXPECT_EQ(two[29].emojiIndex, EmojiBoardView::kDeleteKey);
    // On a page that is not full the delete key comes right after the last emoji, here in column
    // 1, and not in the bottom right corner.
    EXPECT_DOUBLE_EQ(two[29].frame.origin.x, 320 + 15.5 + 43.5);

    const auto three = EmojiBoardView::slots(55, kPage);
    ASSERT_EQ(three.size(), 55u + 3);
    // Two delete keys come before the third page, so emoji 54 sits in slot 54 + 2 = 56, at the
    // start of the page that begins at x 640.
    EXPECT_EQ(three[56].emojiIndex, 54);
    EXPECT_DOUBLE_EQ(three[56].frame.origin.x, 640 + 15.5);

    // No emojis means no slots, not even a delete key, although pageCount(0) is 1.
    EXPECT_TRUE(EmojiBoardView::slots(0, kPage).empty());
}

} // namespace

namespace {

// Writes the calls into one list in the order they come, so a test can compare the whole sequence
// and notice a call too many. A missing code is written as "nil" and a null button as "send nil"
// to keep them apart from normal calls.
struct Recorder : EmojiBoardViewDelegate {
    std::vector<std::string> calls;
    void emojiBoardView(EmojiBoardView*, int index, const std::optional<std::string>& code) override
    {
        calls.push_back(std::to_string(index) + " " + code.value_or("nil"));
    }
    void emojiBoardViewDeleteEmoji() override { calls.push_back("delete"); }
    void emojiBoardView(EmojiBoardView*, lumora::UIButton* send) override { calls.push_back(send ? "send" : "send nil"); }
};

lumora::UIButton* button(lumora::UIView* in, int tag)
{
    // The pointer is borrowed from the view tree and holds only while the button stays in it. It
    // is null when no view has the tag or the view is not a button.
    return dynamic_cast<lumora::UIButton*>(in->viewWithTag(tag).get());
}

// The send button is the board's last subview.
lumora::UIButton* sendButton(lumora::UIView& board)
{
    return dynamic_cast<lumora::UIButton*>(board.subviews().back().get());
}

struct Board : testing::Test {
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<EmojiBoardView> make(int vipLevel)
    {
        UserInfo::sharedInstance().vipLevel = vipLevel;
        auto board = EmojiBoardView::initWithFrame(CGRectMake(0, 0, 320, 216));
        board->setDelegate(recorder);
        return board;
    }
    void TearDown() override { UserInfo::sharedInstance().vipLevel = 0; }
};

TEST_F(Board, NormalUserGetsTheNormalPagesOnly)
{
    const auto board = make(0);
    EXPECT_FALSE(board->normalBtn());
    EXPECT_FALSE(board->vipBtn());
    // 60 emojis fill two pages of 27 and put 6 on a third, so the content is 3 x 320 = 960 wide,
    // and each page adds one delete key to the buttons.
    EXPECT_EQ(board->emojiScrollView()->contentSize(), (lumora::CGSize{960, 161}));
    EXPECT_EQ(board->emojiScrollView()->subviews().size(), 60u + 3);
    EXPECT_EQ(board->emojiPageControl()->numberOfPages(), 3);
    // The dots are centred, (320 - 100) / 2 = 110, and start right below the pages at y 161.
    EXPECT_EQ(board->emojiPageControl()->frame(), CGRectMake(110, 161, 100, 20));
    EXPECT_TRUE(button(board->emojiScrollView(), 1325)->currentImage());

    // Tags count up from 1325 for the first emoji, so 1325 + 59 = 1384 is the sixtieth, while the
    // delegate hears numbers that start at 1.
    button(board->emojiScrollView(), 1325)->sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);
    button(board->emojiScrollView(), 1384)->sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);
    dynamic_cast<lumora::UIButton&>(*board->emojiScrollView()->subviews().back()) // the last delete key
        .sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);
    sendButton(*board)->sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"1 [微笑]", "60 [麦克风]", "delete", "send"}));
}

TEST_F(Board, VipUserSwitchesBoards)
{
    const auto board = make(2);
    ASSERT_TRUE(board->normalBtn() && board->vipBtn());
    EXPECT_TRUE(board->normalBtn()->isSelected());
    // The type buttons fill the rest of the board: 161 for the pages, 20 for the dots and 35 for
    // the buttons make 216.
    EXPECT_EQ(board->vipBtn()->frame(), CGRectMake(130, 181, 130, 35));

    board->clickEmojiType(board->vipBtn());
    ASSERT_TRUE(board->emojiVipScrollView());
    EXPECT_EQ(board->selectedType(), 1);
    EXPECT_TRUE(board->vipBtn()->isSelected());
    EXPECT_FALSE(board->normalBtn()->isSelected());
    EXPECT_TRUE(board->emojiScrollView()->isHidden());
    // The chosen pages must be the last subview as well as visible, which puts them on top of
    // their siblings.
    EXPECT_EQ(board->containView()->subviews().back().get(), board->emojiVipScrollView());
    EXPECT_EQ(board->vipPageControl()->numberOfPages(), 2);
    // Both scroll views use the same tags, so the search has to start in the wanted one; started
    // at the board, it could find the other set's button.
    button(board->emojiVipScrollView(), 1325)->sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);

    board->clickEmojiType(board->normalBtn());
    EXPECT_EQ(board->containView()->subviews().back().get(), board->emojiScrollView());
    EXPECT_FALSE(board->emojiScrollView()->isHidden());
    EXPECT_TRUE(board->emojiVipScrollView()->isHidden());
    button(board->emojiScrollView(), 1325)->sendActionsForControlEvents(lumora::UIControlEventTouchUpInside);
    board->clickEmojiType(nullptr);
    // Only the two emoji presses are heard: switching boards, or a click without a sender, reports
    // nothing to the delegate.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"1 [皇冠]", "1 [微笑]"}));

    board->hideOptionBtns();
    EXPECT_TRUE(board->vipBtn()->isHidden());
}

TEST_F(Board, PageDotsFollowTheScrollAndScrollFollowsTheDots)
{
    const auto board = make(0);
    // 650 is a little past the start of page 2 at 640, so the handler has to settle on a whole
    // page.
    board->emojiScrollView()->setContentOffset({650, 0});
    board->scrollViewDidEndDecelerating(board->emojiScrollView());
    EXPECT_EQ(board->emojiPageControl()->currentPage(), 2);

    board->emojiPageControl()->setCurrentPage(1);
    // In the other direction the scroll position comes from the dots: page 1 x 320 = 320.
    board->pageChange(board->emojiPageControl());
    EXPECT_EQ(board->emojiScrollView()->contentOffset().x, 320);
}

TEST_F(Board, FingerDragsPagesAndTapsDots)
{
    auto window = std::make_shared<lumora::UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    const auto board = make(0);
    // 352 + 216 = 568 puts the board at the bottom edge of the window.
    board->setFrame(CGRectMake(0, 352, 320, 216));
    window->addSubview(board);

    // A drag ends on the nearest whole page and moves the dots there; no bars show meanwhile.
    struct Drag {
        // offset and page are the state after the finger is lifted. Each drag starts where the one
        // before it ended, so their order matters. From 0, 200 points give 0.63 page and go to 1;
        // from 320, 150 points reach 1.47 and fall back to 1, while 200 reach 1.63 and go to 2;
        // from 640, 200 points back reach 1.38 and settle on 1.
        double from, to, offset;
        int page;
    } drags[] = {{300, 100, 320, 1}, {300, 150, 320, 1}, {300, 100, 640, 2}, {100, 300, 320, 1}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(testing::Message() << d.from << " to " << d.to);
        lumora::uitest::Finger finger(*board, {d.from, 80});
        finger.move({(d.from + d.to) / 2, 80});
        finger.move({d.to, 80});
        const auto bar = board->emojiScrollView()->scrollIndicators().horizontal();
        EXPECT_TRUE(!bar || !bar->superview());
        finger.lift();
        EXPECT_EQ(board->emojiScrollView()->contentOffset().x, d.offset);
        EXPECT_EQ(board->emojiPageControl()->currentPage(), d.page);
    }

    lumora::uitest::tap(*board->emojiPageControl()); // the right half: the next page
    // The last drag left page 1, so one step on is page 2, and the scroll view must follow to 2 x
    // 320 = 640.
    EXPECT_EQ(board->emojiPageControl()->currentPage(), 2);
    EXPECT_EQ(board->emojiScrollView()->contentOffset().x, 640);
    board->removeFromSuperview();
}

TEST_F(Board, DrawsToPNG)
{
    const auto board = make(1);
    board->setBackgroundColor(lumora::UIColor::darkGrayColor());
    const auto path = (lumora::AppFolders::caches() / "board.png").string();
    // The board is drawn here without having been put into a window.
    EXPECT_TRUE(lumora::ViewRenderer::renderToPNG(*board, path));
}

} // namespace
