/*
 * Compares two frames row by row and gathers the differing rows into bands in one downward pass.
 */
#include "platform/ui/display/ChangedRows.h"

#include <cstring>

namespace lumora {

std::vector<RowBand> changedRows(const uint8_t* before, const uint8_t* now, int stride, int height, int join)
{
    std::vector<RowBand> bands;
    for (int row = 0; row < height; ++row) {
        const size_t at = size_t(row) * stride;
        if (std::memcmp(before + at, now + at, stride) == 0)
            continue;
        // With join 3, a band of row 2 alone and a change at row 5 leave a gap of 2, so the band
        // grows to height 4.
        if (!bands.empty() && row - (bands.back().top + bands.back().height) < join)
            bands.back().height = row + 1 - bands.back().top;
        else
            bands.push_back({row, 1});
    }
    return bands;
}

} // namespace lumora
