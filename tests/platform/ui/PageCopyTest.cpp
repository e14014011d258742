/*
 * Checks how PageCopy keeps a scaled, opaque copy of a page drawn on a cairo surface, copying
 * again only what was reported as damaged. The tests paint the page in one colour, update, repaint
 * it in another and update again, so the new colour in the copy marks what was copied the second
 * time. A change of size, scale or surface needs no damage report, as the whole page is then
 * copied.
 */
#include "platform/ui/web/PageCopy.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace lumora;

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface page(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
}

// Paints the whole page with one colour; alpha 0 leaves it transparent.
void fill(cairo_surface_t* surface, double r, double g, double b, double a = 1)
{
    cairo_t* cr = cairo_create(surface);
    // Replaces what is there, alpha included. The default operator would lay a transparent colour
    // over the old one and change nothing.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_paint(cr);
    cairo_destroy(cr);
}

uint32_t pixel(cairo_surface_t* surface, int x, int y)
{
    // Cairo may hold back drawing, so it must be flushed before the bytes are read directly.
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // The stride counts bytes, so the row is found before the cast to pixels. The mask drops the
    // top byte, which has no defined value in an RGB24 surface.
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
}

constexpr uint32_t kRed = 0xff0000, kBlue = 0x0000ff, kWhite = 0xffffff;

// The copy's pixels that are blue, as the smallest rectangle holding them, and how many.
struct BluePart {
    cairo_rectangle_int_t box{0, 0, 0, 0};
    int count = 0;
};

BluePart bluePart(cairo_surface_t* copy)
{
    BluePart part;
    // Starting values beyond any pixel, so the first blue one sets all four bounds.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = 0; y < cairo_image_surface_get_height(copy); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(copy); ++x)
            if (pixel(copy, x, y) == kBlue) {
                ++part.count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Without blue the box stays all zeros rather than being built from the starting values. The
    // bounds are inclusive, hence the + 1: columns 10 to 13 are 4 wide.
    if (part.count)
        part.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return part;
}

TEST(PageCopy, TheFirstCopyIsTheWholePageOnWhite)
{
    auto drawn = page(40, 20);
    fill(drawn.get(), 1, 0, 0);
    PageCopy copy;
    cairo_surface_t* shown = copy.update(drawn.get(), 40, 20, 1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(cairo_image_surface_get_width(shown), 40);
    EXPECT_EQ(pixel(shown, 0, 0), kRed);
    EXPECT_EQ(pixel(shown, 39, 19), kRed);

    // A transparent page shows white, and the copy stays opaque.
    auto clear = page(40, 20);
    fill(clear.get(), 0, 0, 0, 0);
    // Another surface than before, so it is copied whole with no damage reported.
    shown = copy.update(clear.get(), 40, 20, 1);
    EXPECT_EQ(cairo_image_surface_get_format(shown), CAIRO_FORMAT_RGB24);
    EXPECT_EQ(pixel(shown, 20, 10), kWhite);
}

// A red page of 40 x 20 turns blue; only the damaged part reaches the copy.
struct DamageCase {
    const char* what;
    std::vector<cairo_rectangle_int_t> damaged;
    double scale;
    BluePart copied; // in the copy's pixels
};

TEST(PageCopy, OnlyTheDamagedPartIsCopiedAgain)
{
    // Two parts touching at a corner span 4 x 4 but copy only 8 pixels, so they are not merged
    // into one box. Past the edges only what lies on the page counts: 3 x 2 and 2 x 2. The single
    // page pixel 11 at half scale reaches from 5.5 to 6, so copy pixel 5, and one more on each
    // side makes 3.
    const DamageCase cases[] = {
        {"one part", {{10, 5, 4, 3}}, 1, {{10, 5, 4, 3}, 12}},
        {"nothing", {}, 1, {}},
        {"two parts", {{0, 0, 2, 2}, {2, 2, 2, 2}}, 1, {{0, 0, 4, 4}, 8}},
        {"past the page's edges", {{-5, -5, 8, 7}, {38, 18, 100, 100}}, 1, {{0, 0, 40, 20}, 3 * 2 + 2 * 2}},
        {"wholly outside", {{40, 0, 10, 10}, {0, -10, 10, 10}}, 1, {}},
        // Half scale: page pixels 10 to 13 are copy pixels 5 and 6, with a pixel to spare.
        {"at half scale", {{10, 6, 4, 4}}, 0.5, {{4, 2, 4, 4}, 16}},
        {"at half scale, between pixels", {{11, 7, 1, 1}}, 0.5, {{4, 2, 3, 3}, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto drawn = page(40, 20);
        fill(drawn.get(), 1, 0, 0);
        PageCopy copy;
        copy.update(drawn.get(), 40, 20, c.scale);
        // The whole page turns blue, but the copy learns only of the areas passed to damage(); the
        // rest of it must stay red.
        fill(drawn.get(), 0, 0, 1);
        for (const auto& area : c.damaged)
            copy.damage(area);
        const BluePart blue = bluePart(copy.update(drawn.get(), 40, 20, c.scale));
        EXPECT_EQ(blue.count, c.copied.count);
        EXPECT_EQ(blue.box.x, c.copied.box.x);
        EXPECT_EQ(blue.box.y, c.copied.box.y);
        EXPECT_EQ(blue.box.width, c.copied.box.width);
        EXPECT_EQ(blue.box.height, c.copied.box.height);
    }
}

TEST(PageCopy, AnotherSizeScaleOrSurfaceIsCopiedWhole)
{
    auto drawn = page(40, 20);
    fill(drawn.get(), 1, 0, 0);
    PageCopy copy;
    copy.update(drawn.get(), 40, 20, 1);
    // No damage is reported anywhere in this test, so each full count of new pixels comes from the
    // changed scale, size or surface alone.
    fill(drawn.get(), 0, 0, 1);

    cairo_surface_t* shown = copy.update(drawn.get(), 40, 20, 0.5);
    EXPECT_EQ(cairo_image_surface_get_width(shown), 20);
    EXPECT_EQ(bluePart(shown).count, 20 * 10);

    fill(drawn.get(), 1, 0, 0);
    EXPECT_EQ(bluePart(copy.update(drawn.get(), 30, 20, 0.5)).count, 0); // narrower: 15 x 10, all red

    auto other = page(40, 20);
    fill(other.get(), 0, 0, 1);
    EXPECT_EQ(bluePart(copy.update(other.get(), 30, 20, 0.5)).count, 15 * 10);

    // Without a page there is no copy to show, even though one was made just before.
    EXPECT_EQ(copy.update(nullptr, 30, 20, 0.5), nullptr);
}

} // namespace
