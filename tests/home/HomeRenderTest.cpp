// The home screen drawn with the stand-in's stars, written to HomeGrid.png (and copied to
// $LUMORA_KEEP_RENDERS when set) for a look.
#include "home/LumoraViewController.h"

#include "tests/home/HomeLoopback.h"
#include "tests/testkit/KeepRender.h"

namespace {

using namespace lumora;

class HomeRenderTest : public HomeLoopbackTest {};

// The colour at a point of a cell, in the screen drawn at scale 2.
uint32_t colourIn(const UIImage& screen, const LumoraListView& list, int row, CGPoint inCell)
{
    CGRect cell = list.m_quiltView->rectForCellAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
    CGRect onScreen = list.m_quiltView->convertRectToView(cell, nullptr);
    return screen.pixelAt(static_cast<int>(2 * (onScreen.origin.x + inCell.x)),
                          static_cast<int>(2 * (onScreen.origin.y + inCell.y))) & 0xFFFFFFu;
}

TEST_F(HomeRenderTest, TheGridDrawsPhotosLiveMarksAndTheDefaultPictureForABrokenPhoto)
{
    UserDefaults::standardUserDefaults().setBool(true, "hadLiveRoom_signinFirstBoot");
    auto home = std::make_shared<LumoraViewController>();
    window->setRootViewController(home);
    auto list = home->mainPageView.lock();
    ASSERT_TRUE(advanceUntil(LumoraListView::kRequestDelay, [&] { return list->anchorCount() == 81; }));
    window->layoutIfNeeded();
    RunLoop::main().advance(seconds(LumoraListView::kPhotoDelay));
    ASSERT_TRUE(waitFor([&] { return list->arrAnchor[5]->starPhoto && list->arrAnchor[0]->starPhoto; }));
    settle();
    RunLoop::main().advance(seconds(1)); // the cells' fades end
    keepScreenRender("HomeGrid.png");
    auto screen = ViewRenderer::renderScreen();

    // Row 6's photo is broken: the default picture's warm field shows, not the list's background.
    EXPECT_EQ(colourIn(*screen, *list, 6, CGPointMake(8, 40)), 0xD6B496u);
    // Row 0 is live: its mark is red; row 7 is not live: the photo shows there.
    EXPECT_EQ(colourIn(*screen, *list, 0, CGPointMake(90, 10)), 0xE6323Cu);
    EXPECT_NE(colourIn(*screen, *list, 7, CGPointMake(90, 10)), 0xE6323Cu);
}

} // namespace
