// The chat-target popup over the bottom bar.
#include "room/NamePopupView.h"

#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace lumora;

// Opens the popup over a plain 320 by 480 view and checks when it appears, where its list sits,
// what it calls a target without a name and how it closes. Choices arrive through a recording
// delegate as a name and a row, so a test can tell a choice from a mere dismissal by what was
// recorded.
struct RecordingPopupRoom : NamePopupViewDelegate {
    std::vector<std::pair<std::string, int>> picked;
    void selectPrivateName(const std::string& name, int row) override { picked.emplace_back(name, row); }
};

class NamePopupViewTest : public testing::Test {
protected:
    std::shared_ptr<UIView> roomView = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<RecordingPopupRoom> room = std::make_shared<RecordingPopupRoom>();
    const std::vector<ChatTarget> targets = {{"0", "所有人", 0}, {"20001", "小鹿唱歌", std::nullopt}, {"10077", "", 3}};
};

TEST_F(NamePopupViewTest, OpensOnlyWithMoreThanEveryoneAndListsTheNamelessAsSuch)
{
    // A list holding only the first target gives null instead of a popup, so callers must check
    // the result.
    EXPECT_FALSE(NamePopupView::showIn(*roomView, 431, {targets[0]}, room));
    auto popup = NamePopupView::showIn(*roomView, 431, targets, room);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->superview(), roomView.get());
    auto table = popup->getm_tableView();
    // The list grows upwards from the given 431: its height is 105 for three targets, and 326 +
    // 105 = 431.
    EXPECT_EQ(table->superview()->frame(), CGRectMake(5, 326, 77, 105));
    std::vector<std::string> names;
    for (int row = 0; row < 3; ++row)
        names.push_back(table->cellForRowAtIndexPath({0, row})->textLabel().text());
    EXPECT_EQ(names, (std::vector<std::string>{"所有人", "小鹿唱歌", "无昵称"}));
    const UIColor separator = table->cellForRowAtIndexPath({0, 0})->separatorColor();
    EXPECT_EQ(std::tuple(separator.red(), separator.green(), separator.blue()),
              std::tuple(216 / 255.0, 216 / 255.0, 216 / 255.0));
}

TEST_F(NamePopupViewTest, ChoosingARowTellsTheRoomAndClosesWhileATapOutsideOnlyCloses)
{
    auto popup = NamePopupView::showIn(*roomView, 431, targets, room);
    uitest::tap(*popup->getm_tableView()->cellForRowAtIndexPath({0, 2}));
    // The room gets the name as displayed, so the target whose own name is empty is reported by
    // its placeholder.
    EXPECT_EQ(room->picked, (std::vector<std::pair<std::string, int>>{{"无昵称", 2}}));
    EXPECT_FALSE(popup->superview());

    popup = NamePopupView::showIn(*roomView, 431, targets, room);
    uitest::tap(*uitest::findOfClass<UIButton>(*popup)); // the clear button around the list
    EXPECT_FALSE(popup->superview());
    // The one entry is from the choice above; the tap outside added nothing.
    EXPECT_EQ(room->picked.size(), 1u);
}

} // namespace
