// 100 ranking rows drawn at scale 2, as a table scrolled through a whole list would draw them:
// eight cells reused in turn, each filled with the next row's values and painted, photo and all.
#include "home/CustomGiftTopCell.h"
#include "home/CustomRichTopCell.h"
#include "home/CustomStarTopCell.h"
#include "home/TopViewController.h"
#include "platform/foundation/AppFolders.h"
#include "platform/ui/ViewRenderer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <string>

using namespace lumora;

namespace {

constexpr int kRows = 100, kCells = 8;

std::shared_ptr<UIImage> photo()
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 120);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.9, 0.5, 0.3);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto image = UIImage::imageWithSurface(s, 2);
    cairo_surface_destroy(s);
    return TopInfoBaseCell::generateRoundRectImageWithSource(image, CGSizeMake(38, 38), 18);
}

// Shared body of the three row benchmarks. Cell is the cell class, and fill(cell, row, picture)
// puts one row's values into it. The picture may be null, which fill has to pass on so that the
// cell's previous photo is replaced.
template <class Cell, class Fill>
void drawRows(benchmark::State& state, const char* identifier, Fill fill)
{
    AppFolders::setBundle(std::string(LUMORA_SOURCE_DIR) + "/resources");
    std::array<std::shared_ptr<Cell>, kCells> cells;
    for (auto& cell : cells) {
        cell = std::make_shared<Cell>(UITableViewCellStyleDefault, identifier);
        cell->setFrame(CGRectMake(0, 0, 320, TopViewController::kRowHeight));
        // Frame and first layout are settled here, outside the timed loop.
        cell->layoutIfNeeded();
    }
    const auto picture = photo();
    // 320 points across at scale 2, with room for 65 points of height. Every row is painted over
    // the one before at the same place.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 130);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            // Rows 0, 8, 16 and so on share cell 0, so a fill must set everything that differs
            // between rows or the values from eight rows earlier would still show.
            Cell& cell = *cells[row % kCells];
            // Every fifth row has no photo, 20 of the 100. As 5 and 8 share no factor, each cell
            // meets both cases: cell 0 has no photo at rows 0, 40 and 80, and has one at row 8.
            fill(cell, row, row % 5 ? picture : nullptr);
            cell.redrawRect();
            ViewRenderer::draw(cr, cell);
        }
    }
    // Items are rows, so the reported rate is rows per second, not passes over the list.
    state.SetItemsProcessed(state.iterations() * kRows);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_StarRows(benchmark::State& state)
{
    drawRows<CustomStarTopCell>(state, "StarTopCellTableIdentifier", [](CustomStarTopCell& cell, int row, auto picture) {
        // Levels run from 0 to 39 and start again at row 40, which spreads the rows over the
        // different levels.
        cell.setOrder(row, row % 40, std::to_string(60000 + row), "周榜·明星" + std::to_string(row));
        cell.setStarImage(picture);
    });
}
BENCHMARK(BM_StarRows)->Unit(benchmark::kMillisecond);

void BM_RichRows(benchmark::State& state)
{
    drawRows<CustomRichTopCell>(state, "RichTopCellTableIdentifier", [](CustomRichTopCell& cell, int row, auto picture) {
        // Names here are much longer than in the star rows, so the cell has more text to handle.
        cell.setOrder(row, row % 36, "周富豪·很长很长很长很长很长的名字" + std::to_string(row));
        cell.setPhotoImg(picture);
    });
}
BENCHMARK(BM_RichRows)->Unit(benchmark::kMillisecond);

void BM_GiftRows(benchmark::State& state)
{
    drawRows<CustomGiftTopCell>(state, "GiftTopCellTableIdentifier", [](CustomGiftTopCell& cell, int row, auto picture) {
        // The count falls from 999 at row 0 to 900 at row 99, so it keeps three digits throughout.
        cell.setStarLevel(row % 40, std::to_string(999 - row) + "个", "本周玫瑰" + std::to_string(row),
                          "明星" + std::to_string(row));
        cell.setPhotoImg(picture);
    });
}
BENCHMARK(BM_GiftRows)->Unit(benchmark::kMillisecond);

} // namespace
