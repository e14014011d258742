/*
 * Reads a programme's cover path, cover picture and on-air state, keeping nothing between calls;
 * cachedCover builds on coverPath.
 */
#include "showroom/ProgrammeRecord.h"

#include "platform/ui/UIImageView.h"
#include "platform/ui/webimage/UIImageViewWebCache.h"
#include "service/ClientConfig.h"
#include "service/JsonRead.h"

namespace ProgrammeRecord {

std::string coverPath(const nlohmann::json& programme)
{
    std::string path = lumora::jsonTextOr(programme, "mobileCover");
    return path.empty() ? lumora::jsonTextOr(programme, "cover") : path;
}

std::shared_ptr<lumora::UIImage> cachedCover(const nlohmann::json& programme)
{
    auto view = std::make_shared<lumora::UIImageView>(lumora::CGRectZero);
    lumora::UIImageViewWebCache::setImageWithURL(*view, ClientConfig::imageHost() + coverPath(programme));
    return view->image();
}

// Any other roomStatus, such as 2, is off air even when status is 1.
bool isOnAir(int roomStatus, int status)
{
    return roomStatus == 1 || (roomStatus == 0 && status == 1);
}

} // namespace ProgrammeRecord
