/*
 * Builds action sheets, shows them in a window and taps their buttons, checking button order,
 * layout and what the delegate hears. The fixture owns the window and the delegate; the sheet does
 * not keep the delegate alive, which the last test relies on. A shown sheet has to be laid out
 * before its buttons are measured or tapped, since both go by their frames.
 */
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/testing/Touches.h"
#include "platform/ui/testing/ViewQuery.h"

#include <gtest/gtest.h>

using namespace lumora;

namespace {

struct SheetAnswers : UIActionSheetDelegate {
    std::vector<std::string> log;
    void actionSheetClickedButtonAtIndex(UIActionSheet*, int i) override { log.push_back("clicked " + std::to_string(i)); }
    void actionSheetDidDismissWithButtonIndex(UIActionSheet*, int i) override
    {
        log.push_back("dismissed " + std::to_string(i));
    }
};

struct ActionSheetFixture : testing::Test {
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    std::shared_ptr<SheetAnswers> answers = std::make_shared<SheetAnswers>();
    ActionSheetFixture() { window->makeKeyAndVisible(); }
};

TEST_F(ActionSheetFixture, IndicesPutTheDestructiveFirstAndTheCancelLast)
{
    // An empty title means no such button, and its index is then -1. With all kinds present the
    // order is destructive 0, others 1 and 2, cancel 3; without a destructive one the others move
    // down to 0 and cancel to 2.
    struct Case {
        const char* cancel;
        const char* destructive;
        std::vector<std::string> others;
        int cancelIndex, destructiveIndex, firstOther, count;
    };
    const Case cases[] = {
        {"取消", "举报", {"拍照", "相册"}, 3, 0, 1, 4},
        {"取消", "", {"拍照", "相册"}, 2, -1, 0, 3},
        {"", "", {"拍照"}, -1, -1, 0, 1},
        {"取消", "", {}, 0, -1, -1, 1},
    };
    for (const auto& c : cases) {
        // These sheets are only asked for their indices and never shown, so they can live on the
        // stack.
        UIActionSheet sheet("", answers, c.cancel, c.destructive, c.others);
        EXPECT_EQ(sheet.cancelButtonIndex(), c.cancelIndex) << c.cancel << c.destructive;
        EXPECT_EQ(sheet.destructiveButtonIndex(), c.destructiveIndex);
        EXPECT_EQ(sheet.firstOtherButtonIndex(), c.firstOther);
        EXPECT_EQ(sheet.numberOfButtons(), c.count);
    }
}

TEST_F(ActionSheetFixture, ATapTellsTheDelegateAndDismissesFromTheBottomOfTheView)
{
    auto sheet = std::make_shared<UIActionSheet>("选择图片", answers, "取消", "",
                                                 std::vector<std::string>{"拍照", "相册"});
    sheet->showInView(window.get());
    sheet->showInView(window.get());  // once
    EXPECT_EQ(sheet->superview(), window.get());
    window->layoutIfNeeded();
    auto cancel = uitest::findByText(*window, "取消");
    ASSERT_TRUE(cancel);
    CGRect cancelFrame = cancel->convertRectToView(cancel->bounds(), nullptr);
    // The cancel button's lower edge stands one spacing above the bottom of the 568-point window.
    EXPECT_EQ(cancelFrame.maxY(), 568 - UIActionSheet::kSpacing);
    auto album = uitest::findByText(*window, "相册");
    EXPECT_LT(album->convertRectToView(album->bounds(), nullptr).maxY(), cancelFrame.minY());

    uitest::tap(*album);
    // Without a destructive button the two others have indices 0 and 1, so the second one reports
    // 1. The click is told before the dismissal, both with the same index.
    EXPECT_EQ(answers->log, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ActionSheetFixture, AGoneDelegateOrNoViewIsHarmless)
{
    auto sheet = std::make_shared<UIActionSheet>("", answers, "取消", "删除");
    // Without a view nothing is shown, and the same sheet can still be shown properly afterwards.
    sheet->showInView(nullptr);
    EXPECT_FALSE(sheet->isVisible());
    // Ends the only delegate before the tap; the sheet must still dismiss with nobody to tell.
    answers.reset();
    sheet->showInView(window.get());
    window->layoutIfNeeded();
    uitest::tap(*uitest::findByText(*window, "删除"));
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
