// The song-request panel in a host's view: tabs that follow the scroll position, the requested
// songs loaded afresh on each visit, and a row left highlighted when a check stops it.
#include "tests/gifts/SongScreenFixture.h"

#include "gifts/VodSongView.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace lumora;

constexpr UIColor kCurrentTitle = UIColor::rgb255(170, 207, 83);

class VodSongViewTest : public SongScreenTest {
protected:
    std::shared_ptr<VodSongView> openPanel()
    {
        auto panel = VodSongView::initWithFrame(room->bounds());
        StarInfo star;
        star.userId = kStar;
        star.starLevel = "11";
        panel->updateData(star);
        room->addSubview(panel);
        RunLoop::main().advance(std::chrono::milliseconds(100));
        // EXPECT rather than ASSERT, as a function that returns a value cannot use gtest's ASSERT
        // macros; a panel that fails to load is still handed back.
        EXPECT_TRUE(waitFor([&] { return panel->pages->arrSongs.size() == 15 && panel->pages->arrRecvSongs.size() == 4; }));
        return panel;
    }
};

TEST_F(VodSongViewTest, PagesFollowTheScrollAndTheRequestedSongsReloadOnEachVisit)
{
    auto panel = openPanel();
    const double width = panel->m_scrollView->bounds().size.width;
    const size_t asked = calls("MobileService.SongService.getList").size();

    panel->m_scrollView->setContentOffset(CGPointMake(width * 0.4, 0));
    EXPECT_EQ(panel->curTabIndex, 0) << "less than half of page 2 in view";
    panel->m_scrollView->setContentOffset(CGPointMake(width * 0.6, 0));
    EXPECT_EQ(panel->curTabIndex, 1);
    EXPECT_EQ(panel->m_tabTitle2->textColor(), kCurrentTitle);
    EXPECT_EQ(panel->m_tabTitle1->textColor(), UIColor::whiteColor());
    RunLoop::main().advance(std::chrono::milliseconds(400));
    // The second tab begins at 180 and is 120 wide, with a 13-wide arrow centred in it: 180 + 53.5
    // = 233.5.
    EXPECT_DOUBLE_EQ(panel->m_arrowImgView->frame().origin.x, 180 + (120 - 13) / 2.0);
    ASSERT_TRUE(waitFor([&] { return calls("MobileService.SongService.getList").size() == asked + 1; }));
    EXPECT_EQ(calls("MobileService.SongService.getList").back()["pageIndex"], "1");
    // The rows must be back before the page is left, or the empty list below would prove nothing
    // about leaving.
    ASSERT_TRUE(waitFor([&] { return panel->pages->arrRecvSongs.size() == 4; }));

    panel->m_scrollView->setContentOffset(CGPointMake(0, 0));
    EXPECT_EQ(panel->curTabIndex, 0);
    EXPECT_TRUE(panel->pages->arrRecvSongs.empty()) << "leaving the page empties it at once";
}

TEST_F(VodSongViewTest, DraggingOffATabLeavesTheCurrentTitleColoured)
{
    auto panel = openPanel();
    panel->actionDown(panel->m_tabBtn2.get());
    EXPECT_EQ(panel->m_tabTitle2->textColor(), kCurrentTitle) << "a preview";
    // The drag ends with the first tab still current, so the colours return to it.
    panel->actionDragExit(panel->m_tabBtn2.get());
    EXPECT_EQ(panel->m_tabTitle1->textColor(), kCurrentTitle);
    EXPECT_EQ(panel->m_tabTitle2->textColor(), UIColor::whiteColor());
}

TEST_F(VodSongViewTest, ARowStoppedByThePriceStaysHighlighted)
{
    UserInfo::sharedInstance().coin = 1499; // a level 11 star asks 1500
    auto panel = openPanel();
    auto& table = *panel->pages->vodSongListTV->m_tableView;
    // Calling the delegate does not highlight a row as a tap would, so the row is selected first.
    table.selectRowAtIndexPath({2, 0});
    panel->pages->hvTableViewDidSelectRowAtIndexPath(&table, {2, 0});
    ASSERT_TRUE(alert());
    EXPECT_TRUE(table.indexPathForSelectedRow().has_value());

    alert()->removeFromSuperview();
    UserInfo::sharedInstance().coin = 1500;
    panel->pages->hvTableViewDidSelectRowAtIndexPath(&table, {2, 0});
    auto dialog = wishOver(*panel);
    ASSERT_TRUE(dialog) << "the wish dialog lies over the panel";
    EXPECT_FALSE(table.indexPathForSelectedRow().has_value());
}

TEST_F(VodSongViewTest, ASuccessfulRequestClosesThePanel)
{
    auto panel = openPanel();
    // Posted by hand: the panel closes on the notification alone, with no request behind it.
    NotificationCenter::defaultCenter().postNotificationName(VOD_SUCCESS_NOFICATION);
    RunLoop::main().advance(std::chrono::milliseconds(300));
    EXPECT_FALSE(panel->superview());
}

} // namespace
