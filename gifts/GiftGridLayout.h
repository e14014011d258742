#pragma once
#include <cstddef>
#include <vector>

// Where the shop's grid shows the catalogue's gifts: in the catalogue's order, `columns` a row,
// each category's gifts beginning a row of their own, so that a category scrolled to the top
// shows its own gifts only. Gifts past the categories' counts follow in rows of their own.
class GiftGridLayout {
public:
    GiftGridLayout(const std::vector<int>& categoryCounts, int giftCount, int columns);

    int rows() const { return static_cast<int>(m_rowFirst.size()); }
    // The gift at a place of the grid, or -1 where there is none.
    int giftAt(int row, int column) const;
    // The row and column of a gift; -1 for a gift the grid does not hold.
    int rowOf(int gift) const;
    int columnOf(int gift) const;
    // The first row of the category at `position`; an empty category's is the row after the
    // categories before it.
    int firstRowOf(size_t position) const;
    // The category whose gifts the row shows, or -1.
    int categoryOf(int row) const;

private:
    int m_columns;
    std::vector<int> m_rowFirst;    // the first gift of each row
    std::vector<int> m_rowLength;   // how many gifts each row shows
    std::vector<int> m_rowCategory; // the category of each row, -1 past the categories
    std::vector<int> m_categoryRow; // the first row of each category
};
