/*
 * Sums a storage reply into counts per item id, and gives up the whole reply at the first entry it
 * can't read.
 */
#include "service/StorageCounts.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>

using namespace lumora;

std::optional<std::map<int, int>> storageCounts(const nlohmann::json& reply)
{
    const nlohmann::json* data = jsonArray(reply, "data");
    if (!data)
        return std::nullopt;
    std::map<int, int> counts;
    for (const nlohmann::json& entry : *data) {
        if (!entry.is_object() || !jsonText(entry, "itemId") || !jsonText(entry, "num"))
            return std::nullopt;
        const int64_t num = jsonInteger(entry, "num", -1);
        if (num < 0)
            return std::nullopt;
        // An item not seen yet starts at 0, so entries of the same item add up: 3 then 4 give 7.
        int& count = counts[jsonInt(entry, "itemId")];
        count = int(std::min<int64_t>(int64_t(count) + num, INT_MAX));
    }
    return counts;
}
