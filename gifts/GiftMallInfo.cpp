/*
 * Turns a gift mall reply into two sorted lists, categories and gifts, held by one process-wide
 * object. addCatalogue checks the reply against the generation that removeAll raises, fills the
 * categories first, then ties each gift to a category and counts it there.
 * firstGiftIndexOfCategory later relies on those counts and on the gifts lying in category order.
 */
#include "gifts/GiftMallInfo.h"

#include "gifts/GiftCatalogueOrder.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace lumora;

namespace {

constexpr int32_t kHiddenClass = 11;

template <class Record>
void sortCatalogue(std::vector<std::shared_ptr<Record>>& list)
{
    // Stable, so entries that catalogueLess ranks as equal keep the order the reply gave them.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return catalogueLess(*a, *b); });
}

} // namespace

GiftMallInfo& GiftMallInfo::sharedInstance()
{
    static GiftMallInfo instance;
    return instance;
}

bool GiftMallInfo::holdsCatalogueOf(const std::string& roomId) const
{
    return !arrGiftCategory.empty() && m_roomId == roomId;
}

void GiftMallInfo::removeAll()
{
    arrGiftCategory.clear();
    arrGift.clear();
    m_roomId.clear();
    ++m_generation;
}

bool GiftMallInfo::addCatalogue(const nlohmann::json& data, const std::string& roomId, uint64_t generation)
{
    // A filled catalogue refuses every reply until removeAll has run, even one for the same room.
    if (!data.is_object() || generation != m_generation || !arrGiftCategory.empty() || !arrGift.empty())
        return false;
    for (const auto* entry : jsonObjects(data, "category")) {
        int32_t classId = jsonInt(*entry, "classId");
        if (classId == kHiddenClass)
            continue;
        auto category = std::make_shared<GiftCategoryInfo>();
        category->categoryId = classId;
        category->sortIndex = jsonInt(*entry, "sortIndex");
        category->categoryName = jsonTextOr(*entry, "className");
        arrGiftCategory.push_back(std::move(category));
    }
    sortCatalogue(arrGiftCategory);
    m_roomId = roomId;
    // Returning false here still leaves the categories and the room id in place.
    if (!jsonArray(data, "list"))
        return false;
    for (const auto* entry : jsonObjects(data, "list")) {
        int32_t categoryId = jsonInt(*entry, "category");
        auto owner = std::find_if(arrGiftCategory.begin(), arrGiftCategory.end(),
                                  [&](const auto& category) { return category->categoryId == categoryId; });
        if (owner == arrGiftCategory.end())
            continue;
        ++(*owner)->categoryCount;
        auto gift = std::make_shared<GiftInfo>();
        // The gift takes its category's sortIndex rather than one from its own entry, so that
        // sorting can place the gifts in the order of their categories.
        gift->sortIndex = (*owner)->sortIndex;
        gift->giftId = jsonInt(*entry, "id");
        gift->giftName = jsonTextOr(*entry, "name");
        gift->price = jsonInt(*entry, "price");
        gift->categoryId = categoryId;
        gift->image = jsonTextOr(*entry, "imageTrans");
        gift->isWeekStar = jsonBool(*entry, "week");
        gift->specialType = jsonInt(*entry, "specialType");
        arrGift.push_back(std::move(gift));
    }
    sortCatalogue(arrGift);
    return true;
}

int32_t GiftMallInfo::firstGiftIndexOfCategory(size_t position) const
{
    int32_t first = 0;
    // With counts 4, 0 and 5, position 2 gives 4; a position past the end gives the total, 9.
    for (size_t i = 0; i < position && i < arrGiftCategory.size(); ++i)
        first += arrGiftCategory[i]->categoryCount;
    return first;
}
