// The home grid: merging 20 pages of 81 stars (each page repeating three of the one before),
// scrolling the drawn grid of 1,620 stars from top to bottom a row at a time (one frame per
// step: scroll, lay out, draw the screen at scale 2), and squaring a star photo.
#include "home/LumoraListView.h"
#include "home/StarPageMerge.h"
#include "home/StarPhoto.h"

#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/ImageContext.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace lumora;

namespace {

constexpr int kPages = 20;
constexpr int kPageSize = 81;
constexpr int kRepeated = 3;

// Page n starts at star n * (81 - repeated). With three repeated, page 0 holds stars 0 to 80 and
// page 1 starts at 78, so 78, 79 and 80 come twice with equal user ids, though as separate
// StarInfo objects. With none repeated, page 1 starts at 81 and no id occurs twice.
StarRecords page(int number, int repeated = kRepeated)
{
    StarRecords stars;
    const int first = number * (kPageSize - repeated);
    for (int i = 0; i < kPageSize; ++i) {
        auto star = std::make_shared<StarInfo>();
        star->userId = std::to_string(100000 + first + i);
        star->nickName = "主播" + std::to_string(first + i);
        star->starLevel = std::to_string((first + i) % 40);
        star->viewerNum = first + i;
        star->status = i % 3 == 0;
        stars.push_back(std::move(star));
    }
    return stars;
}

std::shared_ptr<UIImage> photo(int w, int h)
{
    return drawImageInContext(CGSizeMake(w, h), 1, 1, [&](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.9, 0.5, 0.3);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.4, 0.8);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context keeps its own reference to the pattern it has as source, so this only gives
        // up the one taken at creation.
        cairo_pattern_destroy(p);
    });
}

void BM_MergeTwentyPages(benchmark::State& state)
{
    // The pages are made once, ahead of the timed loop, so building the records and their strings
    // is not measured.
    std::vector<StarRecords> pages;
    for (int n = 0; n < kPages; ++n)
        pages.push_back(page(n));
    size_t held = 0;
    for (auto _ : state) {
        // A new list each time makes every iteration merge from empty; a list kept across
        // iterations would already hold all the stars from the second one on.
        StarRecords list;
        for (const auto& one : pages)
            mergeStarPage(list, one);
        held = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    // The 20 pages carry 1,620 records but only 19 * 78 + 81 = 1,563 different ids, the figure to
    // compare this counter with.
    state.counters["stars"] = double(held);
}
BENCHMARK(BM_MergeTwentyPages)->Unit(benchmark::kMicrosecond);

// One iteration scrolls through the whole grid; "step" is the wall time of one frame (every
// thread's work in it, waits included), "p99_step_ms" the 99th percentile of the frames.
void BM_ScrollGridFrame(benchmark::State& state)
{
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto list = LumoraListView::initWithFrame(CGRectMake(0, 64, 320, 455), "nova", {});
    window->addSubview(list);
    auto picture = StarPhoto::squarePhoto(photo(240, 320));
    // Pages without repeats, so the merge is given 1,620 different ids.
    for (int n = 0; n < kPages; ++n)
        mergeStarPage(list->arrAnchor, page(n, 0));
    for (const auto& star : list->arrAnchor)
        star->starPhoto = picture;
    list->m_quiltView->reloadData();
    list->m_quiltView->layoutIfNeeded();

    // The window's 320 x 568 points at scale 2.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    auto& grid = *list->m_quiltView;
    // The offset at which the content's last line meets the grid's lower edge. It is read after
    // the layout above, since the content height depends on the loaded cells. Were the content
    // shorter than the frame, this would be negative and the loop below would take no step.
    const CGFloat end = grid.contentSize().height - grid.frame().size.height;
    int64_t steps = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        for (CGFloat y = 0; y <= end; y += 105) {
            const auto start = std::chrono::steady_clock::now();
            grid.setContentOffset(CGPointMake(0, y));
            grid.layoutIfNeeded();
            ViewRenderer::draw(cr, *window);
            // Pending drawing is finished before the clock is read, so that it counts towards this
            // frame.
            cairo_surface_flush(surface);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++steps;
        }
    }
    std::sort(frames.begin(), frames.end());
    // The guard covers a run without steps. The index stays in range for any other size: 1 frame
    // gives 0, 200 frames give 198.
    if (!frames.empty())
        state.counters["p99_step_ms"] = frames[frames.size() * 99 / 100];
    state.counters["cells"] = double(list->anchorCount());
    // Rate and invert together give elapsed time divided by steps: 2 s over 400 steps shows as 5
    // ms. The elapsed time is wall time because the benchmark is registered with UseRealTime.
    state.counters["step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_ScrollGridFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SquarePhoto(benchmark::State& state)
{
    auto source = photo(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StarPhoto::squarePhoto(source));
}
// Width and height of the source: one upright, one wide, and one small and nearly square.
BENCHMARK(BM_SquarePhoto)->Args({240, 320})->Args({640, 480})->Args({100, 110})->Unit(benchmark::kMicrosecond);

} // namespace
