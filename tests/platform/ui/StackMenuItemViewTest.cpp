/*
 * Checks the layout of a menu item view in its two forms, one built from two images and one from a
 * title with an image, and its highlight tint. Frames are compared in the item's own coordinates,
 * so the item's position in its parent plays no part.
 */
#include "platform/ui/StackMenuItemView.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace {

using namespace lumora;

std::shared_ptr<UIImage> blankImage(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto image = UIImage::imageWithSurface(surface, 1);
    // Cairo surfaces are reference counted; this gives up only the reference taken at creation,
    // and the image has to hold its own.
    cairo_surface_destroy(surface);
    return image;
}

TEST(StackMenuItemView, TwoImagesSitAtHalfSizeFromTheRightEdge)
{
    struct Case {
        const char* name;
        std::shared_ptr<UIImage> left, right;
        CGRect leftFrame, rightFrame;
    };
    // Images show at half their pixel size, centred vertically, with 5 pt gaps counted from the
    // right edge. For "both", the 20 pt right image starts at 83 - 5 - 20 = 58 and the 15 pt left
    // one at 58 - 5 - 15 = 38. A missing image has zero size but its gap remains.
    const Case cases[] = {
        {"both", blankImage(30, 30), blankImage(40, 20), CGRectMake(38, 12.5, 15, 15), CGRectMake(58, 15, 20, 10)},
        {"no right image", blankImage(30, 30), nullptr, CGRectMake(58, 12.5, 15, 15), CGRectMake(78, 20, 0, 0)},
        {"no images", nullptr, nullptr, CGRectMake(73, 20, 0, 0), CGRectMake(78, 20, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = std::make_shared<StackMenuItemView>(CGRectMake(100, 200, 83, 40), c.left, c.right);
        item->layoutIfNeeded();
        EXPECT_EQ(item->leftImageView()->frame(), c.leftFrame);
        EXPECT_EQ(item->rightImageView()->frame(), c.rightFrame);
        EXPECT_EQ(item->leftImageView()->contentMode(), UIViewContentModeScaleAspectFit);
        EXPECT_TRUE(ViewRenderer::render(*item)); // a missing image draws nothing
    }
}

TEST(StackMenuItemView, TitleFormPutsTheImageOnTheAlignedSide)
{
    // Even without an image its square keeps its room: 40 - 2 * 5 = 30 a side. The title then
    // starts at 5 + 30 + 5 = 40 and is 200 - 40 - 5 = 155 wide; right alignment mirrors this.
    auto left = std::make_shared<StackMenuItemView>(CGRectMake(0, 0, 200, 40), "热门", nullptr, NSTextAlignmentLeft);
    auto right = std::make_shared<StackMenuItemView>(CGRectMake(0, 0, 200, 40), "", nullptr, NSTextAlignmentRight);
    EXPECT_EQ(left->titleLabel()->text(), "热门");
    EXPECT_EQ(left->leftImageView()->frame(), CGRectMake(5, 5, 30, 30));
    EXPECT_EQ(left->titleLabel()->frame(), CGRectMake(40, 0, 155, 40));
    EXPECT_EQ(right->leftImageView()->frame(), CGRectMake(165, 5, 30, 30));
    EXPECT_EQ(right->titleLabel()->frame(), CGRectMake(5, 0, 155, 40));
    EXPECT_EQ(right->titleLabel()->textAlignment(), NSTextAlignmentRight);
    EXPECT_EQ(right->rightImageView(), nullptr);
}

TEST(StackMenuItemView, HighlightTintsTheCardAndClears)
{
    StackMenuItemView item(CGRectMake(0, 0, 100, 40), "a", nullptr, NSTextAlignmentLeft);
    item.setHighlighted(true);
    EXPECT_TRUE(item.isHighlighted());
    EXPECT_FALSE(item.backgroundColor().isClear());
    item.setHighlighted(false);
    EXPECT_FALSE(item.isHighlighted());
    EXPECT_TRUE(item.backgroundColor().isClear());
}

} // namespace
