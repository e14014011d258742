/*
 * Builds a list star from its JSON entry: the shared star fields, then the photo path.
 */
#include "service/StarInfo.h"

#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

StarInfo StarInfo::fromJSON(const nlohmann::json& item)
{
    StarInfo star;
    star.readStarFields(item);
    star.photoPath = lumora::jsonTextOr(item, "photoPath");
    return star;
}
