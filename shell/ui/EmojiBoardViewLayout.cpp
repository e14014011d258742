/*
 * Computes the number of pages and the frame of each key, pages lying side by side.
 */
#include "shell/ui/EmojiBoardView.h"

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 4;
constexpr int kSlotsPerPage = kColumns * kRows;
constexpr double kSide = 28;

} // namespace

int EmojiBoardView::pageCount(int itemsCount)
{
    // Rounds up: 27 emojis give 53 / 27 = 1 page, 28 give 54 / 27 = 2.
    return std::max(1, (itemsCount + kEmojisPerPage - 1) / kEmojisPerPage);
}

std::vector<EmojiBoardView::Slot> EmojiBoardView::slots(int itemsCount, lumora::CGSize page)
{
    // The space left over is shared evenly, edges included: 320 wide leaves 124 for 8 gaps of
    // 15.5.
    const double gapX = (page.width - kColumns * kSide) / (kColumns + 1);
    const double gapY = (page.height - kRows * kSide) / (kRows + 1);
    std::vector<Slot> placed;
    int next = 0; // the slot index over all pages
    auto place = [&](int emojiIndex) {
        const int p = next / kSlotsPerPage, q = next % kSlotsPerPage;
        placed.push_back({lumora::CGRectMake(p * page.width + gapX + (q % kColumns) * (gapX + kSide),
                                             gapY + (q / kColumns) * (gapY + kSide), kSide, kSide),
                          emojiIndex});
        ++next;
    };
    for (int i = 0; i < itemsCount; ++i) {
        if (next % kSlotsPerPage == kSlotsPerPage - 1)
            place(kDeleteKey);
        place(i);
    }
    // After 27 emojis this key takes the last slot, 27, so it never opens a new page.
    if (itemsCount > 0)
        place(kDeleteKey);
    return placed;
}
