#pragma once
#include <cstdint>
#include <vector>

namespace lumora {

// Rows `top` to `top + height` of a frame.
struct RowBand {
    int top = 0;
    int height = 0;
    bool operator==(const RowBand&) const = default;
};

// The bands of rows in which frame `now` differs from frame `before` (both `height` rows of
// `stride` bytes), top to bottom. Bands less than `join` rows apart are one band, so that a
// picture that changed here and there is sent in a few pieces rather than row by row.
std::vector<RowBand> changedRows(const uint8_t* before, const uint8_t* now, int stride, int height, int join);

} // namespace lumora
