// A full screen of about 200 views (rows of avatar, texts, button and badge under a title bar)
// drawn at scale 2 into a reused pixel buffer, as a window redraws a frame.
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ViewQuery.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>

using namespace lumora;

namespace {

// Measures redrawing a fixed view tree. The tree is built once from generated gradients, labels,
// buttons and translucent or rounded views, and the timed loop then clears one cairo surface and
// draws the whole window into it. Building the tree and allocating the surface stay outside the
// measurement.
std::shared_ptr<UIImage> gradientImage(int w, int h)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.9, 0.3, 0.2);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.3, 0.9);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    auto image = UIImage::imageWithSurface(s, 2);
    cairo_surface_destroy(s);
    return image;
}

std::shared_ptr<UIWindow> buildScreen()
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->setBackgroundColor(UIColor::rgb255(255, 249, 241));
    window->makeKeyAndVisible();
    // At scale 2 the 88 pixels are 44 points, the bar's own height, so the gradient is stretched
    // only sideways.
    auto bar = std::make_shared<UIImageView>(gradientImage(12, 88)->resizableImageWithCapInsets({0, 3, 0, 3}));
    bar->setFrame(CGRectMake(0, 0, 320, 44));
    auto title = std::make_shared<UILabel>(CGRectMake(60, 12, 200, 20));
    title->setText("排行榜");
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::systemFontOfSize(18));
    title->setTextAlignment(NSTextAlignmentCenter);
    bar->addSubview(title);
    window->addSubview(bar);

    auto avatar = gradientImage(80, 80);
    // 20 pixels are 10 points; caps of 4 on each side leave a 2-point centre to stretch across the
    // 70 by 24 button.
    auto buttonBackground = gradientImage(20, 20)->resizableImageWithCapInsets({4, 4, 4, 4});
    for (int i = 0; i < 16; ++i) {
        // Rows start below the 44-point bar. The last one, i = 15, begins at 524 and ends at 556,
        // inside the window's 568, so no row falls off screen.
        auto row = std::make_shared<UIView>(CGRectMake(0, 44 + i * 32, 320, 32));
        row->setBackgroundColor(i % 2 ? UIColor::whiteColor() : UIColor::rgb255(244, 238, 230));
        auto image = std::make_shared<UIImageView>(avatar);
        image->setFrame(CGRectMake(8, 2, 28, 28));
        // Half of the 28-point side makes a circle, and clipping to bounds is what cuts the
        // picture to it.
        image->layer().setCornerRadius(14);
        image->setClipsToBounds(true);
        auto name = std::make_shared<UILabel>(CGRectMake(44, 2, 150, 16));
        name->setFont(UIFont::boldSystemFontOfSize(13));
        name->setText("主播昵称 " + std::to_string(i + 1));
        auto detail = std::make_shared<UILabel>(CGRectMake(44, 17, 150, 13));
        detail->setFont(UIFont::systemFontOfSize(10));
        detail->setTextColor(UIColor::rgb255(85, 85, 85));
        detail->setText("粉丝 12345 · 正在直播");
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(240, 4, 70, 24));
        button->setBackgroundImage(buttonBackground, UIControlStateNormal);
        button->setTitle("关注", UIControlStateNormal);
        auto badge = std::make_shared<UIView>(CGRectMake(200, 8, 30, 16));
        badge->setBackgroundColor(UIColor::orangeColor());
        badge->layer().setCornerRadius(8);
        auto level = std::make_shared<UILabel>(badge->bounds());
        level->setFont(UIFont::systemFontOfSize(10));
        level->setTextAlignment(NSTextAlignmentCenter);
        level->setText(std::to_string(i + 10));
        badge->addSubview(level);
        // Half a point is one pixel at scale 2, so the line fills the row's last pixel line.
        auto separator = std::make_shared<UIView>(CGRectMake(0, 31.5, 320, 0.5));
        separator->setBackgroundColor(UIColor::lightGrayColor());
        // Spans x 300 to 320 and so overlaps the button's last 10 points (it ends at 310), which
        // makes the renderer blend over drawn content.
        auto faded = std::make_shared<UIView>(CGRectMake(300, 0, 20, 32));
        faded->setBackgroundColor(UIColor::blackColor());
        faded->setAlpha(0.1);
        // Order matters: later subviews lie on top, so faded has to come last to cover the
        // button's edge.
        for (auto& v : std::initializer_list<std::shared_ptr<UIView>>{image, name, detail, button, badge, separator, faded})
            row->addSubview(v);
        window->addSubview(row);
    }
    return window;
}

void BM_RenderScreen(benchmark::State& state)
{
    auto window = buildScreen();
    const double scale = 2;
    // The window's 320 by 568 points at scale 2; change these together with the scale.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    for (auto _ : state) {
        // The save and restore confine the CLEAR operator to this paint. Left in force, it would
        // make the drawing that follows erase instead of paint. The scale set before the loop
        // survives the restore.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        ViewRenderer::draw(cr, *window);
        cairo_surface_flush(surface);
    }
    state.counters["views"] = double(uitest::allViews(*window).size());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

} // namespace
