#pragma once
#include <compare>

namespace lumora {

// A row of a section of a table.
struct NSIndexPath {
    int section = 0;
    int row = 0;

    static NSIndexPath indexPathForRow(int row, int section) { return {section, row}; }
    auto operator<=>(const NSIndexPath&) const = default;
};

} // namespace lumora
