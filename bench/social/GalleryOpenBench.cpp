// From a tap on an album's thumbnail to the gallery drawn with that photo's full picture, the
// pictures coming from the stand-in service on loopback (each iteration opens another photo).
#include "bench/accounts/StandinClient.h"
#include "social/FGalleryViewController.h"
#include "social/PhotoRowCell.h"
#include "social/PhotosViewController.h"
#include "tools/standin/PhotoDesk.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/ViewRenderer.h"
#include "shell/ui/HVTableView.h"

#include <benchmark/benchmark.h>

using namespace lumora;

namespace {

// Times opening a full-size photo from an album. One album client is built on first use and shared
// by later calls. Each iteration taps a slot, runs the main loop until the gallery shows the
// loaded picture, then renders the gallery once; closing it is left out of the time.
constexpr auto kWait = std::chrono::seconds(10);
constexpr int kPhotos = 12;

// The own album of the demo user, its first page read.
struct AlbumClient {
    StandinService service;
    std::shared_ptr<PhotosViewController> album;
    // Stays false if the client could not be pointed at the service, in which case album is still
    // null, or if the photos did not arrive within kWait.
    bool ready = false;

    AlbumClient()
    {
        if (!pointClientAtStandin(service, "lumora-gallery-bench"))
            return;
        service.photos().setPhotos("10001", kPhotos);
        album = std::make_shared<PhotosViewController>();
        album->setUserID("10001");
        album->view();
        RunLoop::main().advance(seconds(HVTableView::kFirstRequestDelay));
        // The equality needs all 12 photos from what is loaded here, since nothing asks for a
        // further page.
        ready = RunLoop::main().runUntil([&] { return album->arrPhotos()->size() == kPhotos; }, kWait);
    }
};

AlbumClient& albumClient()
{
    static AlbumClient shared;
    return shared;
}

void BM_AlbumTapToFullPictureDrawn(benchmark::State& state)
{
    AlbumClient& client = albumClient();
    if (!client.ready)
        return state.SkipWithError("the album did not load");
    int index = 0;
    for (auto _ : state) {
        client.album->m_tableView->m_tableView->layoutIfNeeded();
        // Division picks the row and the remainder the slot: with 4 columns, index 5 would be row
        // 1, slot 1.
        auto cell = std::dynamic_pointer_cast<PhotoRowCell>(client.album->m_tableView->hvCellForRowAtIndexPath(
            NSIndexPath::indexPathForRow(index / PhotoAlbumScreen::kColumns, 0)));
        if (!cell)
            return state.SkipWithError("the row is not on screen");
        cell->slot(index % PhotoAlbumScreen::kColumns)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        auto gallery = std::dynamic_pointer_cast<FGalleryViewController>(client.album->presentedViewController());
        if (!gallery)
            return state.SkipWithError("no gallery opened");
        // A finished load is not enough: the current photo's image view must also hold that
        // picture, or the render below could draw something else.
        const bool shown = RunLoop::main().runUntil(
            [&] {
                auto loader = gallery->currentPhoto();
                return loader && loader->hasFullsizeLoaded() &&
                       gallery->photoViews()[gallery->currentIndex()]->imageView()->image() == loader->fullsize();
            },
            kWait);
        if (!shown)
            return state.SkipWithError("the full picture did not come");
        benchmark::DoNotOptimize(ViewRenderer::render(*gallery->view()));

        state.PauseTiming();
        // The next tap needs the album in front again, so the gallery is dismissed while the clock
        // is paused.
        client.album->dismissViewControllerAnimated(false);
        RunLoop::main().advance(seconds(1));
        index = (index + 1) % kPhotos;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AlbumTapToFullPictureDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
