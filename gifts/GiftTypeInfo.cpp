/*
 * Reads the id, archive address and type of a resource entry; the braces fill the struct by
 * position, so their order has to follow its fields.
 */
#include "gifts/GiftTypeInfo.h"

#include "service/JsonRead.h"

GiftTypeInfo GiftTypeInfo::initWithDictionary(const nlohmann::json& entry)
{
    return {lumora::jsonInt(entry, "id"), lumora::jsonTextOr(entry, "adtEffect"), lumora::jsonInt(entry, "type")};
}
