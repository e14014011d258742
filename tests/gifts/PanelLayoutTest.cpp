// Where things lie on the gift panel and the song screen: nothing covered, one border per box.
#include "tests/gifts/SongScreenFixture.h"
#include "tests/testkit/SearchBoxInk.h"

#include "platform/foundation/RunLoop.h"
#include "shell/ui/LiveNotLoginView.h"

namespace {

using namespace lumora;

// Converting to no particular view gives window coordinates, so frames of views with different
// parents can be compared directly.
CGRect onScreen(const UIView& view) { return view.convertRectToView(view.bounds(), nullptr); }

TEST_F(GiftPanelTest, AVisitorsLoginBarTakesTheSendBarsPlaceAndLeavesTheStorageSwitchUncovered)
{
    UserInfo::sharedInstance().isLogin = false;
    auto panel = openPanel();
    panel->actionSend(&panel->sendGiftBtn());
    RunLoop::main().advance(seconds(1));

    auto overlay = uitest::findOfClass<LiveNotLoginView>(*panel);
    ASSERT_TRUE(overlay);
    // The overlay's own children: a clear button over all of it, the bar, the login button.
    std::shared_ptr<UIView> loginBar, loginButton;
    // The clear button and the login button both match UIButton, and the later one overwrites the
    // earlier. The search therefore relies on the login button coming after the clear one among
    // the children.
    for (const auto& child : overlay->subviews()) {
        if (std::dynamic_pointer_cast<UIImageView>(child))
            loginBar = child;
        else if (std::dynamic_pointer_cast<UIButton>(child))
            loginButton = child;
    }
    ASSERT_TRUE(loginBar && loginButton);
    const CGRect bar = onScreen(*loginBar);
    EXPECT_FALSE(bar.intersects(onScreen(panel->switchBtn())));
    // A smaller y is higher up, so the login bar has to start level with the send button or above
    // it.
    EXPECT_LE(bar.minY(), onScreen(panel->sendGiftBtn()).minY()) << "the send bar lies under the login bar";
    EXPECT_LE(onScreen(*loginButton).maxY(), window->bounds().height()) << "the login button stays on the screen";
}

TEST_F(SongScreenTest, TheSearchBoxHasOneBorderAndRoomForItsTextWhichStartsWhereThePlaceholderDoes)
{
    auto screen = openScreen();
    UISearchBar& bar = *screen->pages->searchBar;
    UITextField& field = *bar.searchField();
    EXPECT_GE(field.bounds().height(), field.font().lineHeight()) << "the placeholder's line is not cut";
    EXPECT_EQ(search_box::bordersBeforeText(bar), 1);

    // Measured while the field is still empty, because typed text replaces the placeholder.
    const double placeholderX = search_box::textStart(field);
    field.setText("请");
    // Equal starts alone would also pass if both were at 0, so the placeholder must begin beyond 3
    // as well.
    EXPECT_GT(placeholderX, 3);
    EXPECT_NEAR(search_box::textStart(field), placeholderX, 0.5) << "typed text starts where the placeholder does";
}

} // namespace
