/*
 * The constructor turns the category counts into parallel per-row arrays, which the lookups then
 * read without changing. Row starts rise strictly, so a gift's row is found by binary search.
 */
#include "gifts/GiftGridLayout.h"

#include <algorithm>

GiftGridLayout::GiftGridLayout(const std::vector<int>& categoryCounts, int giftCount, int columns)
    : m_columns(std::max(columns, 1))
{
    int first = 0;
    auto addRows = [&](int count, int category) {
        // Counts 3, 0, 2 with 7 gifts in 2 columns give rows starting at 0, 2, 3 and 5, of lengths
        // 2, 1, 2 and 2.
        for (int taken = 0; taken < count; taken += m_columns) {
            m_rowFirst.push_back(first + taken);
            m_rowLength.push_back(std::min(m_columns, count - taken));
            m_rowCategory.push_back(category);
        }
        first += count;
    };
    for (size_t k = 0; k < categoryCounts.size(); ++k) {
        m_categoryRow.push_back(rows());
        // Counts beyond the gifts left are cut, so no row points past the catalogue.
        addRows(std::clamp(categoryCounts[k], 0, giftCount - first), static_cast<int>(k));
    }
    addRows(giftCount - first, -1);
}

int GiftGridLayout::giftAt(int row, int column) const
{
    if (row < 0 || row >= rows() || column < 0 || column >= m_rowLength[row])
        return -1;
    return m_rowFirst[row] + column;
}

int GiftGridLayout::rowOf(int gift) const
{
    // The row is the last one starting at or before the gift. The length check below refuses gifts
    // past the end.
    auto after = std::upper_bound(m_rowFirst.begin(), m_rowFirst.end(), gift);
    if (gift < 0 || after == m_rowFirst.begin())
        return -1;
    const int row = static_cast<int>(after - m_rowFirst.begin()) - 1;
    return gift < m_rowFirst[row] + m_rowLength[row] ? row : -1;
}

int GiftGridLayout::columnOf(int gift) const
{
    const int row = rowOf(gift);
    return row < 0 ? -1 : gift - m_rowFirst[row];
}

int GiftGridLayout::firstRowOf(size_t position) const
{
    return position < m_categoryRow.size() ? m_categoryRow[position] : rows();
}

int GiftGridLayout::categoryOf(int row) const { return row >= 0 && row < rows() ? m_rowCategory[row] : -1; }
