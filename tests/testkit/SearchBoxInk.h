#pragma once
// A search box as drawn: how many borders lie before its text, and where its text starts.
#include "platform/ui/UIImage.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/ViewRenderer.h"

#include <cstdint>

namespace lumora::search_box {

constexpr double kScale = 2;

// Ink: an opaque pixel darker than the white a field is filled with.
inline bool isInk(uint32_t argb)
{
    const int a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return a > 128 && r + g + b < 3 * 230;
}

// The runs of ink along the bar's middle row, from its left edge to a little short of where the
// field's text starts: one border, or a border in a border.
inline int bordersBeforeText(UISearchBar& bar)
{
    const auto shot = ViewRenderer::render(bar, kScale);
    const int row = int(bar.bounds().midY() * kScale);
    const int to = int((bar.searchField()->frame().minX() + 4) * kScale);
    int runs = 0;
    for (int x = 0; x < to; ++x)
        runs += isInk(shot->pixelAt(x, row)) && (x == 0 || !isInk(shot->pixelAt(x - 1, row)));
    return runs;
}

// Where the field's text or placeholder starts, in points from its left edge: the leftmost ink
// in the middle third of its rows past its border's 3 points; -1 when none.
inline double textStart(UITextField& field)
{
    const auto shot = ViewRenderer::render(field, kScale);
    const int h = shot->pixelHeight();
    for (int x = int(3 * kScale); x < shot->pixelWidth(); ++x)
        for (int y = h / 3; y < 2 * h / 3; ++y)
            if (isInk(shot->pixelAt(x, y)))
                return x / kScale;
    return -1;
}

} // namespace lumora::search_box
