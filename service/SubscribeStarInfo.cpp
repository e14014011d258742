/*
 * Reads the shared star fields from JSON; a new star starts unselected.
 */
#include "service/SubscribeStarInfo.h"

#include <nlohmann/json.hpp>

SubscribeStarInfo SubscribeStarInfo::fromJSON(const nlohmann::json& item)
{
    SubscribeStarInfo star;
    star.readStarFields(item);
    return star;
}
