// The room's gift panel with a catalogue of 300 gifts: opening it to its first drawn page; and
// a frame animation of 60 frames played over the room, drawn at 30 frames a second of its
// clock (rendered frames per second of wall time).
#include "bench/archive/GiftAnimationFrames.h"
#include "gifts/GiftManager.h"
#include "gifts/GiftMallInfo.h"
#include "gifts/GiftView.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/CommonAnimation.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

using namespace lumora;

// Ten categories of thirty make the 300 gifts.
constexpr int kCategories = 10;
constexpr int kGiftsPerCategory = 30;

void fillCatalogue()
{
    nlohmann::json categories = nlohmann::json::array(), gifts = nlohmann::json::array();
    for (int c = 1; c <= kCategories; ++c) {
        categories.push_back({{"classId", c}, {"sortIndex", c}, {"className", "分类" + std::to_string(c)}});
        // Ids are the category times 100 plus the index, so category 3 holds 300 to 329. They stay
        // unique while a category has at most 100 gifts.
        for (int g = 0; g < kGiftsPerCategory; ++g)
            gifts.push_back({{"id", c * 100 + g}, {"name", "礼物" + std::to_string(g)}, {"price", 10 * g + 1}, {"category", c}});
    }
    auto& mall = GiftMallInfo::sharedInstance();
    // The old catalogue goes first, and generation() is read only after that, so the new one is
    // added under the number in force once the mall is empty.
    mall.removeAll();
    mall.addCatalogue({{"category", categories}, {"list", gifts}}, "60001", mall.generation());
}

void openGiftPanel(benchmark::State& state)
{
    // Must come before the panel is built, so that its resources are looked up in the source tree.
    AppFolders::setBundle(std::filesystem::path(LUMORA_SOURCE_DIR) / "resources");
    fillCatalogue();
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    for (auto _ : state) {
        // A new panel is built in each pass, so its construction, filling and first drawing are
        // all timed.
        auto panel = GiftView::initWithFrame(window->bounds());
        panel->updateData({"20001", "小鹿唱歌"}, "60001");
        window->addSubview(panel);
        benchmark::DoNotOptimize(ViewRenderer::render(*window, 2));
        // Taken out again so that the next pass does not draw this panel under its own.
        panel->removeFromSuperview();
    }
    state.counters["gifts"] = double(GiftMallInfo::sharedInstance().arrGift.size());
    // The mall is shared by the whole process, so it is emptied for the benchmarks that run later.
    GiftMallInfo::sharedInstance().removeAll();
}
BENCHMARK(openGiftPanel)->Unit(benchmark::kMillisecond);

void frameAnimationOverTheRoom(benchmark::State& state)
{
    // With a manual clock the animation moves only when advance() is called, so frames follow each
    // other as fast as they can be drawn.
    Clock::useManual();
    GiftManager::Images frames;
    for (int n = 1; n <= bench::kFrames; ++n) {
        std::string png = bench::drawFrame(n);
        frames.push_back(UIImage::imageWithData(std::vector<uint8_t>(png.begin(), png.end())));
    }
    auto window = std::make_shared<UIWindow>(UIScreen::mainScreen().bounds());
    window->makeKeyAndVisible();
    auto room = std::make_shared<UIView>(window->bounds());
    window->addSubview(room);
    int64_t drawn = 0;
    for (auto _ : state) {
        bool finished = false;
        // The callback holds `finished` by reference. That works because the loop below does not
        // leave the pass before the callback has run. Removing the container leaves the room empty
        // for the next pass.
        CommonAnimation::performMultipleleGiftAnimationWithSuperView(
            *room, frames, 99, "晚风听歌", [&](std::shared_ptr<UIView> container) {
                finished = true;
                container->removeFromSuperview();
            });
        while (!finished) {
            // One step is a thirtieth of a second of animation time, however long the drawing
            // takes.
            RunLoop::main().advance(seconds(1.0 / 30));
            benchmark::DoNotOptimize(ViewRenderer::render(*window, 2));
            ++drawn;
        }
    }
    // Frames of all passes over the measured time: 1200 frames in 2 s give 600, twenty times the
    // speed of playing.
    state.counters["frames_per_second"] = benchmark::Counter(double(drawn), benchmark::Counter::kIsRate);
}
BENCHMARK(frameAnimationOverTheRoom)->Unit(benchmark::kMillisecond);

} // namespace
