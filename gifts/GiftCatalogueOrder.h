#pragma once

// The catalogue's order of categories and gifts: the lower sortIndex first, then the lower
// categoryId. Sorted stably, the gifts of one category keep the order the reply gave them.
template <class Record>
bool catalogueLess(const Record& a, const Record& b)
{
    if (a.sortIndex != b.sortIndex)
        return a.sortIndex < b.sortIndex;
    return a.categoryId < b.categoryId;
}
