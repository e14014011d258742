/*
 * Reads a star's contest state from a JSON object and words its rank and votes for display.
 */
#include "room/votes/StarDreamModel.h"

#include "platform/foundation/TextNumbers.h"
#include "service/JsonRead.h"

#include <nlohmann/json.hpp>

using namespace lumora;

std::shared_ptr<StarDreamModel> StarDreamModel::modelWithInfo(const nlohmann::json& info)
{
    // Callers must be ready for null when the reply is not an object.
    if (!info.is_object())
        return nullptr;
    auto model = std::make_shared<StarDreamModel>();
    model->isShowPendant = jsonBool(info, "isShowPendant");
    model->isVoteAvailable = jsonBool(info, "isVoteAvailable");
    model->matchZoneId = jsonTextOr(info, "matchZoneId");
    model->matchZone = jsonTextOr(info, "matchZone");
    model->matchZoneRank = jsonTextOr(info, "matchZoneRank");
    model->votes = jsonInt(info, "votes");
    model->syncInterval = float(jsonDouble(info, "syncInterval"));
    return model;
}

// The rank arrives as text: "3" gives "第3名", while text that is no number counts as 0.
std::string StarDreamModel::rankText() const { return "第" + std::to_string(intValue(matchZoneRank)) + "名"; }

std::string StarDreamModel::votesText() const { return std::to_string(votes) + "票"; }
