#pragma once
#include <cstdint>
#include <string>

// One category of a room's gift catalogue: a column button of the gift shop.
struct GiftCategoryInfo {
    int32_t categoryId = 0;
    int32_t sortIndex = 0;
    int32_t categoryCount = 0; // catalogue gifts of this category, counted while the list is read
    std::string categoryName;
};
